/*
 * Keeps a compile verdict for every source line while the text is edited, compiling again only the
 * lines an edit could affect. Edits come in through ReplaceLines, which prepares the new lines,
 * renumbers the program, keeps or rebuilds the label definitions, checks the marked lines and then
 * looks for the first END; each step reads what earlier ones stored. The fault queries compile
 * nothing: they read stored results through FaultAt, which hides everything from the first END on.
 * Labels are applied in program order, with an index of label heads to pass over definitions that
 * cannot match.
 */
#include "compiler/ProgramChecker.h"

#include <algorithm>

#include "compiler/Labels.h"
#include "compiler/Translate.h"

namespace velkor {

namespace {

// Where the word at or after `pos` starts and ends (runs between spaces and
// commas); begin == text.size() when none is left.
struct Word {
  std::size_t begin;
  std::size_t end;
};

// Given "A, B", a call from 1 gives {3, 4} and one from 4 gives {4, 4}, whose begin at the text's
// end stops the loop in NextCandidate.
Word NextWord(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsLabelDelimiter(text[pos])) ++pos;
  std::size_t end = pos;
  while (end < text.size() && !IsLabelDelimiter(text[end])) ++end;
  return {pos, end};
}

}  // namespace

void CProgramChecker::ReplaceLines(int first, int removed, const std::vector<std::string>& lines) {
  first = std::clamp(first, 0, LineCount());
  removed = std::clamp(removed, 0, LineCount() - first);
  const auto begin = m_lines.begin() + first;
  int removedPrograms = 0;
  int firstRemovedDefinition = -1;
  int removedDefinitions = 0;
  for (auto line = begin; line != begin + removed; ++line) {
    removedPrograms += line->programLine > 0;
    if (line->definition < 0) continue;
    // Definition indexes ascend with the lines, so the removed ones form one run, which its first
    // index and its length describe in full.
    if (firstRemovedDefinition < 0) firstRemovedDefinition = line->definition;
    ++removedDefinitions;
  }
  std::vector<Line> fresh(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    fresh[i].source = lines[i];
    fresh[i].prepared = PrepareLine(lines[i]);
    fresh[i].defines = FindLabelColon(fresh[i].prepared) != std::string::npos;
  }
  m_lines.erase(begin, begin + removed);
  m_lines.insert(m_lines.begin() + first, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  // Numbers have to be current before definitions are compared or built, since a definition's
  // number comes from its line's programLine.
  Renumber();

  const int inserted = static_cast<int>(lines.size());
  std::vector<bool> dirty(m_lines.size(), false);
  std::fill(dirty.begin() + first, dirty.begin() + first + inserted, true);
  if (!KeepsDefinitions(first, inserted, firstRemovedDefinition, removedDefinitions, removedPrograms)) {
    RebuildDefinitions(dirty);
  }
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    if (dirty[i]) Check(m_lines[i]);
  }
  FindFirstEnd();
}

int CProgramChecker::ProgramLineOf(int sourceLine) const {
  if (sourceLine < 0 || sourceLine >= LineCount()) return 0;
  return m_lines[sourceLine].programLine;
}

int CProgramChecker::FaultAt(int sourceLine) const {
  if (sourceLine < 0 || sourceLine >= LineCount()) return RESULT_OK;
  // END's own result is no fault. The lines below it keep their real results, so that removing END
  // shows their faults again.
  if (m_firstEnd >= 0 && sourceLine >= m_firstEnd) return RESULT_OK;
  return m_lines[sourceLine].result;
}

std::string CProgramChecker::FaultMessage(int sourceLine) const {
  const int fault = FaultAt(sourceLine);
  if (fault == RESULT_OK) return {};
  return LineFaultMessage(fault, m_lines[sourceLine].programLine);
}

std::vector<int> CProgramChecker::TakeChangedLines() {
  std::vector<int> changed;
  for (int i = 0; i < LineCount(); ++i) {
    // Going through FaultAt rather than the stored result also catches lines that no check
    // touched: an END put above a faulty line turns it from its fault to RESULT_OK.
    const int fault = FaultAt(i);
    if (fault == m_lines[i].reported) continue;
    m_lines[i].reported = fault;
    changed.push_back(i);
  }
  return changed;
}

int CProgramChecker::NextFault(int from) const {
  const int count = LineCount();
  if (count == 0) return -1;
  from = std::clamp(from, -1, count - 1);
  for (int step = 1; step <= count; ++step) {
    const int line = (from + step) % count;
    if (FaultAt(line) != RESULT_OK) return line;
  }
  return -1;
}

std::vector<std::string> CProgramChecker::Labels() const {
  std::vector<std::string> labels;
  std::unordered_set<std::string_view> seen;
  for (const Definition& definition : m_definitions) {
    if (definition.label.empty() || definition.written.empty()) continue;
    if (seen.insert(definition.label).second) labels.push_back(definition.written);
  }
  return labels;
}

bool CProgramChecker::IsDefinedLabel(std::string_view word) const { return m_labels.contains(PrepareLine(word)); }

void CProgramChecker::Renumber() {
  int count = 0;
  for (Line& line : m_lines) line.programLine = line.prepared.empty() ? 0 : ++count;
}

// The new definitions are collected in full before any is stored, so a false return leaves
// m_definitions as it was for RebuildDefinitions to compare with.
bool CProgramChecker::KeepsDefinitions(int first, int inserted, int firstRemoved, int removedCount,
                                       int removedPrograms) {
  int insertedPrograms = 0;
  int insertedCount = 0;
  for (int i = first; i < first + inserted; ++i) {
    insertedPrograms += m_lines[i].programLine > 0;
    insertedCount += m_lines[i].defines;
  }
  // A program line more or fewer moves the numbers of every later label.
  if (insertedPrograms != removedPrograms || insertedCount != removedCount) return false;
  if (removedCount == 0) return true;
  // Each inserted definition, read with the definitions before it, must be
  // the removed one it stands in for; those after it then read as before.
  std::vector<Definition> taking;
  int index = firstRemoved;
  for (int i = first; i < first + inserted; ++i) {
    if (!m_lines[i].defines) continue;
    Definition definition = DefinitionOf(m_lines[i], index);
    const Definition& before = m_definitions[index];
    if (definition.label != before.label || definition.number != before.number) return false;
    taking.push_back(std::move(definition));
    ++index;
  }
  index = firstRemoved;
  for (int i = first; i < first + inserted; ++i) {
    if (!m_lines[i].defines) continue;
    m_lines[i].definition = index;
    // Label and number are equal by now, yet the source may spell the label in another case, so
    // only the spelling is taken over.
    m_definitions[index].written = std::move(taking[index - firstRemoved].written);
    ++index;
  }
  return true;
}

void CProgramChecker::RebuildDefinitions(std::vector<bool>& dirty) {
  std::vector<std::string> oldLabels;
  std::vector<std::string> oldNumbers;
  for (Definition& definition : m_definitions) {
    oldLabels.push_back(std::move(definition.label));
    oldNumbers.push_back(std::move(definition.number));
  }
  m_definitions.clear();
  m_heads.clear();
  m_headless.clear();
  m_headLengths.clear();
  m_labels.clear();
  std::vector<std::string> labels;
  std::vector<std::string> numbers;
  for (Line& line : m_lines) {
    line.definition = -1;
    if (!line.defines) continue;
    line.definition = static_cast<int>(m_definitions.size());
    // At this point m_definitions and its indexes hold just the definitions above this line, so
    // the label is read as it stands after those.
    Definition definition = DefinitionOf(line, line.definition);
    labels.push_back(definition.label);
    numbers.push_back(definition.number);
    AddDefinition(std::move(definition));
  }
  // A label that is new, gone or moved can change any line; numbers alone
  // only the lines a label changed (a line no label changed read each label
  // against the same text before, and none of them applied).
  const bool sameLabels = labels == oldLabels;
  const bool sameNumbers = numbers == oldNumbers;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const Line& line = m_lines[i];
    if (line.programLine == 0) continue;
    // A program line without a label inserted at the top, for example, moves the numbers but not
    // the labels, so lines that use no label keep their result.
    if (!sameLabels || (!sameNumbers && line.substituted)) dirty[i] = true;
  }
}

void CProgramChecker::AddDefinition(Definition definition) {
  const int index = static_cast<int>(m_definitions.size());
  const std::string_view label = definition.label;
  if (!label.empty()) {
    m_labels.insert(definition.label);
    const std::size_t headLength = LabelHeadLength(label);
    if (headLength == 0) {
      // A label opening with a delimiter has no head to look up by word, so NextCandidate
      // considers it for every text.
      m_headless.push_back(index);
    } else {
      const std::string_view head = label.substr(0, headLength);
      auto found = m_heads.find(head);
      if (found == m_heads.end()) found = m_heads.emplace(std::string(head), std::vector<int>()).first;
      found->second.push_back(index);
      const auto at = std::lower_bound(m_headLengths.begin(), m_headLengths.end(), headLength);
      if (at == m_headLengths.end() || *at != headLength) m_headLengths.insert(at, headLength);
    }
  }
  // Moved only now, because label and head are views into it. An empty label is stored too, so
  // that indexes keep matching Line::definition.
  m_definitions.push_back(std::move(definition));
}

CProgramChecker::Definition CProgramChecker::DefinitionOf(const Line& line, int index) {
  std::string text = line.prepared;
  ApplyLabels(text, -1, index);
  Definition definition;
  definition.label = DefinedLabel(text, FindLabelColon(text));
  definition.number = FormatLineNumber(line.programLine);
  const std::string_view original = DefinedLabel(line.prepared, FindLabelColon(line.prepared));
  if (original == definition.label) {
    definition.written = line.source.substr(ProgramTextBegin(line.source), original.size());
  }
  return definition;
}

bool CProgramChecker::ApplyLabels(std::string& text, int own, int limit) {
  bool changed = false;
  for (int next = 0;;) {
    // The text is scanned anew each round, since a substitution can alter its words. With own 3
    // and candidates 1 and 5, definition 1 is applied to the whole line, then the line's own
    // definition is cut and 3 tried, then 5 if it still might match.
    int candidate = NextCandidate(text, next, limit);
    // The compile removes a line's definition when its own turn comes, and
    // only then tries the line's own label on what is left.
    if (own >= next && (candidate < 0 || own <= candidate)) {
      text.erase(0, LabelDefinitionEnd(text, FindLabelColon(text)));
      candidate = own;
    }
    if (candidate < 0) return changed;
    const Definition& definition = m_definitions[candidate];
    if (!definition.label.empty() && SubstituteLabel(text, definition.label, definition.number, m_scratch)) {
      changed = true;
    }
    next = candidate + 1;
  }
}

int CProgramChecker::NextCandidate(std::string_view text, int next, int limit) const {
  int best = limit;
  auto consider = [&](const std::vector<int>& definitions) {
    // AddDefinition appends rising indexes, so a binary search finds the first one not below next,
    // the only one of its list that can matter.
    const auto at = std::lower_bound(definitions.begin(), definitions.end(), next);
    if (at != definitions.end() && *at < best) best = *at;
  };
  consider(m_headless);
  if (!m_headLengths.empty()) {
    for (Word word = NextWord(text, 0); word.begin < text.size(); word = NextWord(text, word.end)) {
      const std::string_view whole = text.substr(word.begin, word.end - word.begin);
      for (std::size_t length : m_headLengths) {
        // Lengths ascend, so no later one fits either: with lengths 2 and 4, a word of 3 bytes is
        // looked up by its first 2 alone.
        if (length > whole.size()) break;
        const auto found = m_heads.find(whole.substr(0, length));
        if (found != m_heads.end()) consider(found->second);
      }
    }
  }
  return best < limit ? best : -1;
}

void CProgramChecker::Check(Line& line) {
  if (line.programLine == 0) {
    line.result = RESULT_OK;
    line.substituted = false;
    return;
  }
  std::string text = line.prepared;
  // Definitions further down count as well, so this has to wait until all of them are built and
  // the line has its own index.
  line.substituted = ApplyLabels(text, line.definition, static_cast<int>(m_definitions.size()));
  line.result = m_compiler.CompileLine(text);
}

void CProgramChecker::FindFirstEnd() {
  m_firstEnd = -1;
  for (int i = 0; i < LineCount(); ++i) {
    if (m_lines[i].programLine > 0 && m_lines[i].result == RESULT_END) {
      m_firstEnd = i;
      return;
    }
  }
}

}  // namespace velkor

#include "compiler/Labels.h"

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <utility>

#include "common/Gbk.h"
#include "compiler/LineScanner.h"

namespace velkor {

namespace {

constexpr std::size_t NPOS = std::string_view::npos;

bool IsDelimiter(char c) { return c == ' ' || c == ','; }

// Finds `needle` on a character boundary at or after `from`. `known` is a
// character start not after `from` and moves forward with the search, so a
// whole line costs about one read however many hits a trail byte produces.
std::size_t FindWhole(std::string_view text, std::string_view needle, std::size_t from, std::size_t& known) {
  for (std::size_t hit = text.find(needle, from); hit != NPOS; hit = text.find(needle, hit + 1)) {
    if (IsGbkCharStart(text, known, hit)) {
      known = hit;
      return hit;
    }
    known = hit + 1;
  }
  return NPOS;
}

// Only the first occurrence decides whether a line refers to the label.
bool RefersTo(std::string_view line, std::string_view label, std::size_t p) {
  const std::size_t length = label.size();
  if (p == 0) return line.size() == length || IsDelimiter(line[length]);
  if (!IsDelimiter(line[p - 1])) return false;
  return line.ends_with(label) || IsDelimiter(line[p + length]);
}

void ReplaceAll(std::string& line, std::string_view label, std::size_t firstHit, const std::string& number) {
  std::string replaced(line, 0, firstHit);
  std::size_t known = firstHit;
  std::size_t done = firstHit;
  for (std::size_t hit = firstHit; hit != NPOS; hit = FindWhole(line, label, done, known)) {
    replaced.append(line, done, hit - done);
    replaced += number;
    done = hit + label.size();
  }
  replaced.append(line, done);
  line = std::move(replaced);
}

// Replaces the label in `line` when its first occurrence stands as a word.
// True when the line changed.
bool SubstituteIn(std::string& line, std::string_view label, const std::string& number) {
  std::size_t known = 0;
  const std::size_t p = FindWhole(line, label, 0, known);
  if (p == NPOS || !RefersTo(line, label, p)) return false;
  ReplaceAll(line, label, p, number);
  return true;
}

// FNV-1a. Words and line endings share one table under different seeds.
constexpr std::uint32_t WORD_SEED = 0x811c9dc5u;
constexpr std::uint32_t ENDING_SEED = 0x050c5d1fu;
std::uint32_t Hash(std::string_view text, std::uint32_t seed) {
  std::uint32_t hash = seed;
  for (char byte : text) hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x01000193u;
  return hash;
}

// Where the next word starts at or after `pos`. Wide layouts pad with runs
// of spaces, passed over eight at a time.
std::size_t SkipDelimiters(std::string_view text, std::size_t pos) {
  constexpr std::uint64_t EIGHT_SPACES = 0x2020202020202020u;
  for (;;) {
    std::uint64_t word;
    while (pos + sizeof word <= text.size() && (std::memcpy(&word, text.data() + pos, sizeof word), word == EIGHT_SPACES)) {
      pos += sizeof word;
    }
    if (pos == text.size() || !IsDelimiter(text[pos])) return pos;
    ++pos;
  }
}

std::size_t HeadLength(std::string_view label) {
  std::size_t length = 0;
  while (length < label.size() && !IsDelimiter(label[length])) ++length;
  return length;
}

std::string_view TrimRightWhite(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The label a line defines as it stands, or an empty view.
std::string_view DefinedLabel(std::string_view line) {
  const std::size_t colon = GbkFind(line, ":");
  return colon == NPOS ? std::string_view() : TrimRightWhite(line.substr(0, colon));
}

// A multimap from a fixed set of hashes to line numbers, in flat arrays: one
// slot per declared hash (open addressing) with its own chain of lines, so a
// word standing in every line never lengthens the search for another one.
// Memory stays small on purpose: fresh pages cost more here than the search.
class HashedLines {
 public:
  explicit HashedLines(std::size_t hashes) {
    std::size_t size = 16;
    while (size < hashes * 2) size *= 2;
    m_slots.resize(size);
    m_mask = size - 1;
  }
  void Declare(std::uint32_t hash) {
    Slot& slot = FindSlot(hash);
    slot.hash = hash;
    if (slot.chain == UNUSED) slot.chain = EMPTY;
  }
  // Adds the line under `hash` when the hash was declared.
  void Add(std::uint32_t hash, std::uint32_t line) {
    Slot& slot = FindSlot(hash);
    if (slot.chain == UNUSED) return;
    m_entries.push_back({line, slot.chain});
    slot.chain = static_cast<std::uint32_t>(m_entries.size() - 1 + FIRST_ENTRY);
  }
  bool IsDeclared(std::uint32_t hash) const { return FindSlot(hash).chain != UNUSED; }
  // Calls `found(line)` for every line added under this hash.
  template <typename Found>
  void ForEach(std::uint32_t hash, Found found) const {
    for (std::uint32_t i = FindSlot(hash).chain; i >= FIRST_ENTRY; i = m_entries[i - FIRST_ENTRY].next) {
      found(m_entries[i - FIRST_ENTRY].line);
    }
  }

 private:
  // A chain value: unused slot, declared without lines, or entry index + 2.
  static constexpr std::uint32_t UNUSED = 0;
  static constexpr std::uint32_t EMPTY = 1;
  static constexpr std::uint32_t FIRST_ENTRY = 2;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t chain = UNUSED;
  };
  struct Entry {
    std::uint32_t line;
    std::uint32_t next;
  };

  // The slot holding `hash`, or the unused one where it would go.
  template <typename Self>
  static auto& FindSlotIn(Self& self, std::uint32_t hash) {
    // Fibonacci hashing: the product's top bits mix every bit of the hash.
    std::size_t i = ((hash * 0x9E3779B1ull) >> 16) & self.m_mask;
    while (self.m_slots[i].chain != UNUSED && self.m_slots[i].hash != hash) i = (i + 1) & self.m_mask;
    return self.m_slots[i];
  }
  Slot& FindSlot(std::uint32_t hash) { return FindSlotIn(*this, hash); }
  const Slot& FindSlot(std::uint32_t hash) const { return FindSlotIn(*this, hash); }

  std::vector<Slot> m_slots;
  std::vector<Entry> m_entries;
  std::size_t m_mask = 0;
};

// The words of a line are its byte runs between spaces and commas. A line
// can only change for a label whose first occurrence starts a word (at the
// line's start or after a delimiter), and then that word is the label's head
// (its text up to its first delimiter) or, when the line ends with the
// label, begins with it. So the lines worth a search are those holding the
// head as a whole word, and those that end with the label. Looking those up
// in an index costs a label a few probes instead of a pass over the program.
//
// The index knows the labels the lines define before any is settled, and
// keeps only the words and endings that match one of them (by hash; a
// collision only adds a line that the exact search then leaves alone). A
// line that changes is indexed anew without taking out what it held before,
// which also only adds lines. A label that differs from all of them when its
// turn comes (an earlier label was replaced inside it) is searched in every
// line.
class LabelIndex {
 public:
  explicit LabelIndex(const std::vector<std::string>& lines)
      : m_lines(lines), m_visited(lines.size(), 0), m_table(2 * CountLabels(lines)) {
    for (const std::string& line : lines) Declare(DefinedLabel(line));
    for (std::size_t k = 0; k < lines.size(); ++k) Update(k);
  }

  // The line changed: index what it holds now.
  void Update(std::size_t k) {
    const std::string_view line = m_lines[k];
    const auto number = static_cast<std::uint32_t>(k);
    for (std::size_t i = SkipDelimiters(line, 0); i < line.size(); i = SkipDelimiters(line, i)) {
      const std::size_t start = i;
      while (i < line.size() && !IsDelimiter(line[i])) ++i;
      if (MayBeHead(i - start)) m_table.Add(Hash(line.substr(start, i - start), WORD_SEED), number);
    }
    for (std::size_t length : m_endingLengths) {
      if (line.size() >= length) m_table.Add(Hash(line.substr(line.size() - length), ENDING_SEED), number);
    }
  }

  // The lines that `label` might change, each once, in no order. `stamp`
  // tells this label from the ones before (never 0).
  const std::vector<std::size_t>& Candidates(std::string_view label, std::uint32_t stamp) {
    m_candidates.clear();
    const std::size_t headLength = HeadLength(label);
    const std::uint32_t word = Hash(label.substr(0, headLength), WORD_SEED);
    const bool wholeWord = headLength == label.size();
    const std::uint32_t ending = Hash(label, ENDING_SEED);
    // Words and endings were indexed for the labels declared at the start,
    // by hash and length: a label that matches neither is looked for in
    // every line.
    const bool wordIndexed = headLength > 0 && MayBeHead(headLength) && m_table.IsDeclared(word);
    const bool endingIndexed = !wholeWord || (HasEndingLength(label.size()) && m_table.IsDeclared(ending));
    if (!wordIndexed || !endingIndexed) {
      for (std::size_t k = 0; k < m_lines.size(); ++k) m_candidates.push_back(k);
      return m_candidates;
    }
    Collect(word, stamp);
    if (wholeWord) Collect(ending, stamp);
    return m_candidates;
  }

 private:
  static std::size_t CountLabels(const std::vector<std::string>& lines) {
    std::size_t count = 0;
    for (const std::string& line : lines) count += line.find(':') != std::string::npos;
    return count;
  }

  // Most words are mnemonics and operands of other lengths than the labels:
  // they are passed over without a hash.
  bool MayBeHead(std::size_t length) const {
    return length >= LENGTH_BITS || (m_headLengths >> length & 1) != 0;
  }

  bool HasEndingLength(std::size_t length) const {
    return std::find(m_endingLengths.begin(), m_endingLengths.end(), length) != m_endingLengths.end();
  }

  void Declare(std::string_view label) {
    const std::size_t headLength = HeadLength(label);
    if (headLength == 0) return;
    m_headLengths |= std::uint64_t{1} << std::min(headLength, LENGTH_BITS - 1);
    m_table.Declare(Hash(label.substr(0, headLength), WORD_SEED));
    if (headLength < label.size()) return;
    m_table.Declare(Hash(label, ENDING_SEED));
    if (!HasEndingLength(label.size())) m_endingLengths.push_back(label.size());
  }

  void Collect(std::uint32_t hash, std::uint32_t stamp) {
    m_table.ForEach(hash, [&](std::uint32_t line) {
      if (m_visited[line] == stamp) return;
      m_visited[line] = stamp;
      m_candidates.push_back(line);
    });
  }

  const std::vector<std::string>& m_lines;
  std::vector<std::uint32_t> m_visited;  // the stamp of the last label that collected the line
  std::vector<std::size_t> m_candidates;
  std::vector<std::size_t> m_endingLengths;  // the lengths of labels without a delimiter
  static constexpr std::size_t LENGTH_BITS = 64;
  std::uint64_t m_headLengths = 0;  // bit n: a head of n bytes
  HashedLines m_table;
};

std::string_view TrimLeftWhite(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

std::string FormatLineNumber(int lineNumber) {
  // Written by hand: this runs once per label, and printf costs more than
  // the label's whole search.
  constexpr std::size_t WIDTH = 5;
  std::string text(WIDTH, ' ');
  std::size_t at = WIDTH;
  do {
    text[--at] = static_cast<char>('0' + lineNumber % 10);
    lineNumber /= 10;
  } while (lineNumber > 0 && at > 0);
  return text;
}

void SubstituteLabels(std::vector<std::string>& lines) {
  // Only a line with a colon defines a label; without one nothing changes,
  // and the program is not worth an index.
  if (std::none_of(lines.begin(), lines.end(), [](const std::string& line) { return line.find(':') != NPOS; })) return;
  LabelIndex index(lines);
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const std::size_t colon = GbkFind(lines[j], ":");
    if (colon == NPOS) continue;
    const std::string label(TrimRightWhite(std::string_view(lines[j]).substr(0, colon)));
    const std::string_view rest = TrimLeftWhite(std::string_view(lines[j]).substr(colon + 1));
    lines[j].erase(0, lines[j].size() - rest.size());
    index.Update(j);
    // A line that starts with ":" defines nothing; it only loses the colon.
    if (label.empty()) continue;
    const std::string number = FormatLineNumber(static_cast<int>(j + 1));
    // Each line is changed at most once per label, so the order of the
    // visits does not matter.
    for (std::size_t k : index.Candidates(label, static_cast<std::uint32_t>(j + 1))) {
      if (SubstituteIn(lines[k], label, number)) index.Update(k);
    }
  }
}

}  // namespace velkor

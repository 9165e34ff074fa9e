#pragma once
// The compile's verdict on every line of a program while it is being edited:
// which source lines the compile would refuse, with the compile's own
// message, kept up to date line by line so an editor can mark each faulty
// line as the user types. Every rule is the compiler's: the program line
// rule (IsProgramLine), the label rules of Labels.h, CLineCompiler.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/LineScanner.h"

namespace velkor {

class CProgramChecker {
 public:
  // Source lines [first, first + removed) (0-based) give way to `lines`: GBK
  // source lines without their LF (a CR before it may stay). A new checker
  // holds no line; an editor hands it the whole text first. Out-of-range
  // arguments are clamped to the lines there are.
  void ReplaceLines(int first, int removed, const std::vector<std::string>& lines);

  int LineCount() const { return static_cast<int>(m_lines.size()); }

  // 1-based program line number of source line `sourceLine` (0-based), 0
  // when it is no program line or out of range.
  int ProgramLineOf(int sourceLine) const;

  // What CompileLine returns for the line once labels are substituted when
  // that is a fault (RESULT_BAD_COMMAND, a type or range error,
  // RESULT_MISSING_OPERAND, RESULT_EXTRA_OPERAND); RESULT_OK for a good
  // line, a line that is no program line, END itself and every line after
  // the program's first END, which the compile never reaches.
  int FaultAt(int sourceLine) const;

  // The compile's message for that fault with the line's program line
  // number ("第 12 行程序第一参数类型错误！"), UTF-8; empty when none.
  std::string FaultMessage(int sourceLine) const;

  // The source lines whose FaultAt changed since the last call (a line
  // that came in faulty counts as changed, one that went away does not),
  // ascending; the next call starts afresh.
  std::vector<int> TakeChangedLines();

  // The first faulty source line after `from`, wrapping around to the top
  // (`from` itself last); -1 when no line is faulty.
  int NextFault(int from) const;

  // The labels the program defines, each once in the order of definition,
  // spelled as the source writes them at their first definition (for
  // completion). A label that an earlier label's substitution changed is
  // left out: written as in the source, it would not refer to it.
  std::vector<std::string> Labels() const;

  // Whether `word`, as the source writes it (any case), is a defined label.
  bool IsDefinedLabel(std::string_view word) const;

 private:
  struct Line {
    std::string source;           // as given, GBK
    std::string prepared;         // PrepareLine; empty: no program line
    bool defines = false;         // prepared holds a ":" and so defines a label
    int programLine = 0;          // 1-based, 0 when no program line
    int definition = -1;          // its index in m_definitions when it defines
    int result = RESULT_OK;       // CompileLine after label substitution
    bool substituted = false;     // a label changed the line
    int reported = RESULT_OK;     // FaultAt at the last TakeChangedLines
  };
  struct Definition {
    std::string label;    // as the label pass reads it; empty: only a colon
    std::string number;   // FormatLineNumber of its program line
    std::string written;  // the source's spelling; empty when a label changed it
  };
  struct HeadHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using HeadIndex = std::unordered_map<std::string, std::vector<int>, HeadHash, std::equal_to<>>;

  void Renumber();
  // Whether the edit left every definition as it was; then the inserted
  // lines take over the definitions of the removed ones.
  bool KeepsDefinitions(int first, int inserted, int firstRemoved, int removedCount, int removedPrograms);
  // Builds the definitions anew and checks again every line that might read
  // differently under them. `dirty` marks the lines to check in any case.
  void RebuildDefinitions(std::vector<bool>& dirty);
  void AddDefinition(Definition definition);
  Definition DefinitionOf(const Line& line, int index);
  // The label pass on `text`, the line's own definition at `own` (-1 when
  // it has none), with the definitions [0, limit). True when a label
  // changed the text.
  bool ApplyLabels(std::string& text, int own, int limit);
  // The first definition at or after `next` and before `limit` whose label
  // might change `text`, or -1.
  int NextCandidate(std::string_view text, int next, int limit) const;
  void Check(Line& line);
  void FindFirstEnd();

  std::vector<Line> m_lines;
  std::vector<Definition> m_definitions;  // in program order
  HeadIndex m_heads;                      // label head -> definitions, ascending
  std::vector<int> m_headless;            // definitions whose label opens with a delimiter
  std::vector<std::size_t> m_headLengths; // ascending, each once
  std::unordered_set<std::string> m_labels;
  int m_firstEnd = -1;  // source line of the first END, -1 when none
  CLineCompiler m_compiler;
  std::string m_scratch;
};

}  // namespace velkor

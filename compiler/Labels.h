#pragma once
// Labels are settled in the text before any line is compiled: each label
// definition is removed and every reference to it becomes the labelled line's
// number, so the scanner only ever sees numbers.

#include <string>
#include <string_view>
#include <vector>

namespace velkor {

// The five-character number text of a line number 0..99999: the decimal
// digits right-aligned in five places ("    7", " 2048").
std::string FormatLineNumber(int lineNumber);

// The rules for one line, which SubstituteLabels applies to every line and
// the program checker to one line at a time.

// A space or a comma: what a label must stand between to be replaced.
bool IsLabelDelimiter(char c);

// Where the first ":" of a program line stands (never a trail byte), npos
// when it has none: only a line with one defines a label.
std::size_t FindLabelColon(std::string_view line);

// The label a line with its first ":" at `colon` defines: the text before
// it less trailing white space. Empty for a line that starts with ":", which
// defines nothing and only loses the colon.
std::string_view DefinedLabel(std::string_view line, std::size_t colon);

// Where the line's text starts once its definition is removed: after the
// colon and the white space that follows it.
std::size_t LabelDefinitionEnd(std::string_view line, std::size_t colon);

// The length of the label's head, its text before the first delimiter. A
// line can only change for a label when one of its words (runs between
// delimiters) begins with the head.
std::size_t LabelHeadLength(std::string_view label);

// Replaces every occurrence of `label` (not empty) in `line` by `number`
// when its first occurrence stands as a word: at the line's start and
// followed by a delimiter or the line's end, or after a delimiter and
// followed by one, or after a delimiter when the line ends with the label.
// True when the line changed. `scratch` is working space.
bool SubstituteLabel(std::string& line, std::string_view label, const std::string& number, std::string& scratch);

// Runs over the program lines (prepared, 1-based line numbers by position) and
// changes them in place. For each line with a ":", the text before the first
// ":" (less trailing white space) is the label; the line keeps what follows,
// less leading white space. Every line whose first occurrence of the label
// stands as a word (a space or comma, or the line's edge, on both sides) gets
// every occurrence replaced by the number text. References to labels that no
// line defines stay as they are.
void SubstituteLabels(std::vector<std::string>& lines);

}  // namespace velkor

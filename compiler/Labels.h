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

// Runs over the program lines (prepared, 1-based line numbers by position) and
// changes them in place. For each line with a ":", the text before the first
// ":" (less trailing white space) is the label; the line keeps what follows,
// less leading white space. Every line whose first occurrence of the label
// stands as a word (a space or comma, or the line's edge, on both sides) gets
// every occurrence replaced by the number text. References to labels that no
// line defines stay as they are.
void SubstituteLabels(std::vector<std::string>& lines);

}  // namespace velkor

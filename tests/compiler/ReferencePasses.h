#pragma once
// The reference for the differential tests: line preparation and label
// substitution as first written, one character at a time and label by label
// over every line. Slow, but each step reads like its rule; the fast passes
// of the compiler must give the same bytes on any input.

#include <string>
#include <string_view>
#include <vector>

namespace velkor::reference {

std::string PrepareLine(std::string_view sourceLine);
void SubstituteLabels(std::vector<std::string>& lines);

}  // namespace velkor::reference

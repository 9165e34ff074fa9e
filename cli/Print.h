#pragma once
// printf for velkor's output: the text is formatted whole, then written
// through WriteText, so that a Windows console gets it as wide characters.

#include <cstdio>

namespace velkor::cli {

[[gnu::format(printf, 2, 3)]] void Print(std::FILE* stream, const char* format, ...);

}  // namespace velkor::cli

#pragma once
// What velkor needs of the console it runs in. PosixTerminal.cpp or
// Win32Terminal.cpp, whichever the build chose.

#include <cstdio>

namespace velkor::cli {

// Whether `stream` is an interactive terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);

// Makes stdout and stderr carry the program's bytes unchanged to a pipe or a
// file (no "\r\n" for "\n" on Windows), and the UTF-8 texts read right
// where they are a console.
void PrepareConsole();

}  // namespace velkor::cli

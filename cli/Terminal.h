#pragma once
// What velkor needs of the console it runs in. PosixTerminal.cpp or
// Win32Terminal.cpp, whichever the build chose.

#include <cstdio>
#include <string>
#include <vector>

namespace velkor::cli {

// The program's arguments after its name, as UTF-8. On Windows they are
// taken from the wide-character command line, so names in any script reach
// the program whole; `argv` holds them on Linux.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Whether `stream` is an interactive terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);

// Makes stdout and stderr carry the program's bytes unchanged to a pipe or a
// file (no "\r\n" for "\n" on Windows), and the UTF-8 texts read right
// where they are a console.
void PrepareConsole();

}  // namespace velkor::cli

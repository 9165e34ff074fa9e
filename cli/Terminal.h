#pragma once
// What velkor needs of the console it runs in. PosixTerminal.cpp or
// Win32Terminal.cpp, whichever the build chose.

#include <cstdio>
#include <string_view>

namespace velkor::cli {

// Whether `stream` is an interactive terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);

// Makes stdout and stderr carry the program's bytes unchanged to a pipe or a
// file (no "\r\n" for "\n" on Windows), and the UTF-8 texts read right
// where they are a console.
void PrepareConsole();

// Writes whole UTF-8 text to `stream`: the bytes unchanged to a pipe or a
// file; to a Windows console as wide characters, which show right whatever
// the console's code page. Give it whole text: a character cut in two would
// reach a console as two replacement characters.
void WriteText(std::FILE* stream, std::string_view utf8);

}  // namespace velkor::cli

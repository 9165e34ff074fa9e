#pragma once
// A program's arguments as the program holds them: UTF-8 text, or on Linux
// the bytes the system gave (a file name in GBK stays those bytes).
// PosixArguments.cpp or Win32Arguments.cpp, whichever the build chose.

#include <string>
#include <vector>

namespace velkor {

// The arguments after the program's name. On Windows they are taken from
// the wide-character command line, since `argv` holds them in the ANSI code
// page, which loses every character it lacks (a Chinese file name on a
// Western system); on Linux they are `argv`.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace velkor

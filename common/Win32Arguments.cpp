/*
 * Rebuilds the arguments as UTF-8 from the process's wide command line.
 */
#include <windows.h>
#include <shellapi.h>

#include "common/Arguments.h"
#include "common/Win32Text.h"

namespace velkor {

std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // Word 0 is the program name; a failed parse gives null and so no arguments.
  for (int i = 1; words && i < count; ++i) arguments.push_back(Utf8FromWide(words[i]));
  LocalFree(words);
  return arguments;
}

}  // namespace velkor

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "cli/Terminal.h"

// The console on Windows. Output is the bytes the program writes, as on
// Linux: UTF-8 text with "\n" line ends; at a console the console is told to
// read UTF-8.
namespace velkor::cli {

bool IsTerminal(std::FILE* stream) {
  DWORD mode = 0;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void PrepareConsole() {
  // The C library's text mode would make every "\n" a "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (IsTerminal(stdout) || IsTerminal(stderr)) SetConsoleOutputCP(CP_UTF8);
}

}  // namespace velkor::cli

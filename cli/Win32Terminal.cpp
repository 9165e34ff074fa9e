#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <string>

#include "cli/Terminal.h"
#include "common/Win32Text.h"

// The console on Windows. Output to a pipe or a file is the bytes the
// program writes, as on Linux: UTF-8 text with "\n" line ends. A console
// gets the text as wide characters, so that it shows Chinese right whatever
// its code page.
namespace velkor::cli {
namespace {

// Older consoles refuse a single write of 64 KiB or more.
constexpr std::size_t CONSOLE_WRITE_CHARS = 8192;

HANDLE StreamHandle(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

// The part of `text` one console write takes, never ending between the two
// halves of a surrogate pair.
std::size_t ChunkLength(std::wstring_view text) {
  std::size_t length = std::min(text.size(), CONSOLE_WRITE_CHARS);
  if (length < text.size() && IS_HIGH_SURROGATE(text[length - 1])) --length;
  return length;
}

// Writes `text` to the console; what the console does not take (the handle
// turned out to be no console after all) is given back.
std::wstring_view WriteConsoleText(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(ChunkLength(text)), &written, nullptr) ||
        written == 0) {
      break;
    }
    text.remove_prefix(written);
  }
  return text;
}

}  // namespace

bool IsTerminal(std::FILE* stream) {
  DWORD mode = 0;
  const HANDLE handle = StreamHandle(stream);
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void PrepareConsole() {
  // The C library's text mode would make every "\n" a "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The simulated controller's storage errors are the one text not written
  // through WriteText (its library prints them itself): a console reads
  // their UTF-8 bytes as UTF-8.
  if (IsTerminal(stdout) || IsTerminal(stderr)) SetConsoleOutputCP(CP_UTF8);
}

void WriteText(std::FILE* stream, std::string_view utf8) {
  if (!IsTerminal(stream)) {
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    return;
  }
  // Whatever the C library still holds of this stream goes first.
  std::fflush(stream);
  const std::wstring wide = WideFromUtf8(utf8);
  // As Windows' documentation advises, what WriteConsoleW refuses is
  // written as bytes instead: nothing of the text is lost.
  const std::string rest = Utf8FromWide(WriteConsoleText(StreamHandle(stream), wide));
  std::fwrite(rest.data(), 1, rest.size(), stream);
}

}  // namespace velkor::cli

#include <unistd.h>

#include "cli/Terminal.h"

// The terminal on Linux: it takes the UTF-8 bytes as they are.
namespace velkor::cli {

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

void PrepareConsole() {}

void WriteText(std::FILE* stream, std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stream); }

}  // namespace velkor::cli

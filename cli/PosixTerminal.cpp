#include <unistd.h>

#include "cli/Terminal.h"

// The terminal on Linux: it takes the UTF-8 bytes as they are.
namespace velkor::cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

void PrepareConsole() {}

}  // namespace velkor::cli

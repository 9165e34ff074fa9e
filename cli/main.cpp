#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/Command.h"

namespace velkor::cli {

namespace {

std::vector<CliCommand>& Registry() {
  static std::vector<CliCommand> commands;
  return commands;
}

void PrintHelp(std::FILE* out) {
  std::fputs("velkor: command-line tool for the VKR200S stepper controller\n\nUsage:\n", out);
  for (const CliCommand& command : RegisteredCommands()) std::fprintf(out, "%s\n", command.usage);
  std::fputs(
      "\nPORT is COMn (see [Ports] in ~/.config/VelkorPC/VelkorPC.conf) or a device path.\n"
      "Exit status: 0 success, 1 the operation failed, 2 bad arguments or files.\n",
      out);
}

}  // namespace

CommandRegistration::CommandRegistration(const CliCommand& command) { Registry().push_back(command); }

const std::vector<CliCommand>& RegisteredCommands() {
  std::vector<CliCommand>& commands = Registry();
  std::stable_sort(commands.begin(), commands.end(),
                   [](const CliCommand& a, const CliCommand& b) { return a.helpOrder < b.helpOrder; });
  return commands;
}

}  // namespace velkor::cli

int main(int argc, char** argv) {
  using namespace velkor::cli;
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
    PrintHelp(argc < 2 ? stderr : stdout);
    return argc < 2 ? EXIT_BAD_INPUT : EXIT_OK;
  }
  for (const CliCommand& command : RegisteredCommands()) {
    if (std::strcmp(argv[1], command.name) == 0) return command.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "velkor: unknown command '%s' (see velkor --help)\n", argv[1]);
  return EXIT_BAD_INPUT;
}

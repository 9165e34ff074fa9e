#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Command.h"

namespace velkor::cli {

namespace {

std::vector<CliCommand>& Registry() {
  static std::vector<CliCommand> commands;
  return commands;
}

const CliCommand* FindCommand(const std::string& name) {
  for (const CliCommand& command : RegisteredCommands()) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

void PrintHelp(std::FILE* out) {
  std::fputs("velkor: command-line tool for the VKR200S stepper controller\n\nUsage:\n", out);
  for (const CliCommand& command : RegisteredCommands()) std::fprintf(out, "%s\n", command.usage);
  std::fputs(
      "velkor COMMAND --help                     show one command's usage (also: velkor help COMMAND)\n"
      "velkor --version                          show the program's name and version\n"
      "\nPORT is COMn (see [Ports] in ~/.config/VelkorPC/VelkorPC.conf) or a device path.\n"
      "Compile faults also go to stderr as SRC:LINE: error: MESSAGE, LINE counting every\n"
      "line of the source file; a download ends with a summary line on stderr.\n"
      "Exit status: 0 success, 1 the operation failed, 2 bad arguments or files.\n",
      out);
}

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

// `velkor download program --help` and the like: the command's usage, on
// stdout, whatever else stands on the line.
bool AsksForHelp(const std::vector<std::string>& args) { return std::any_of(args.begin(), args.end(), IsHelpWord); }

int ShowCommandHelp(const CliCommand& command) {
  std::printf("Usage:\n%s\n", command.usage);
  return EXIT_OK;
}

int RunHelp(const std::vector<std::string>& topics) {
  if (topics.empty()) {
    PrintHelp(stdout);
    return EXIT_OK;
  }
  const CliCommand* command = FindCommand(topics[0]);
  if (!command) {
    std::fprintf(stderr, "velkor: unknown command '%s' (see velkor --help)\n", topics[0].c_str());
    return EXIT_BAD_INPUT;
  }
  return ShowCommandHelp(*command);
}

}  // namespace

CommandRegistration::CommandRegistration(const CliCommand& command) { Registry().push_back(command); }

const std::vector<CliCommand>& RegisteredCommands() {
  std::vector<CliCommand>& commands = Registry();
  std::stable_sort(commands.begin(), commands.end(),
                   [](const CliCommand& a, const CliCommand& b) { return a.helpOrder < b.helpOrder; });
  return commands;
}

int UsageError(const char* name, const std::string& problem) {
  const CliCommand* command = FindCommand(name);
  std::fprintf(stderr, "velkor %s: %s\n\nUsage:\n%s\n", name, problem.c_str(), command ? command->usage : "");
  return EXIT_BAD_INPUT;
}

}  // namespace velkor::cli

int main(int argc, char** argv) {
  using namespace velkor::cli;
  if (argc < 2) {
    PrintHelp(stderr);
    return EXIT_BAD_INPUT;
  }
  const std::string first = argv[1];
  const std::vector<std::string> rest(argv + 2, argv + argc);
  if (IsHelpWord(first)) return RunHelp({});
  if (first == "help") return RunHelp(rest);
  if (first == "--version") {
    std::printf("velkor %s\n", VELKOR_VERSION);
    return EXIT_OK;
  }
  const CliCommand* command = FindCommand(first);
  if (!command && first.rfind('-', 0) == 0) {
    std::fprintf(stderr, "velkor: unknown option '%s' (see velkor --help)\n", first.c_str());
    return EXIT_BAD_INPUT;
  }
  if (!command) {
    std::fprintf(stderr, "velkor: unknown command '%s' (see velkor --help)\n", first.c_str());
    return EXIT_BAD_INPUT;
  }
  if (AsksForHelp(rest)) return ShowCommandHelp(*command);
  return command->run(rest);
}

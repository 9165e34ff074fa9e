#pragma once
// The subcommands of `velkor`. Each lives in its own source file and registers
// itself with a static CommandRegistration, so main() needs no list of them.

#include <string>
#include <vector>

namespace velkor::cli {

// Exit codes shared by every subcommand.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;     // the operation ran and failed (faulty line, silent controller)
constexpr int EXIT_BAD_INPUT = 2;  // arguments or files wrong, target not writable

struct CliCommand {
  const char* name;   // first word after "velkor"
  int helpOrder;      // position in `velkor --help`
  const char* usage;  // one or more lines, each starting with "velkor "
  int (*run)(const std::vector<std::string>& args);  // args after the name
};

struct CommandRegistration {
  explicit CommandRegistration(const CliCommand& command);
};

const std::vector<CliCommand>& RegisteredCommands();

// The one way a command refuses its arguments: "velkor NAME: PROBLEM", a
// blank line and the command's usage, all on stderr; returns EXIT_BAD_INPUT.
int UsageError(const char* name, const std::string& problem);

}  // namespace velkor::cli

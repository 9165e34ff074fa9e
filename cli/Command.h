#pragma once
// The subcommands of `velkor`. Each lives in its own source file and defines
// one CliCommand; CommandLine.cpp lists them in the order `velkor --help`
// shows them.

#include <string>
#include <vector>

namespace velkor::cli {

// Exit codes shared by every subcommand.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;     // the operation ran and failed (faulty line, silent controller)
constexpr int EXIT_BAD_INPUT = 2;  // arguments or files wrong, target not writable

struct CliCommand {
  const char* name;   // first word after "velkor"
  const char* usage;  // one or more lines, each starting with "velkor "
  int (*run)(const std::vector<std::string>& args);  // args after the name
};

extern const CliCommand COMPILE_COMMAND;
extern const CliCommand DISASM_COMMAND;
extern const CliCommand CONNECT_COMMAND;
extern const CliCommand DOWNLOAD_COMMAND;
extern const CliCommand SCREEN_COMMAND;
extern const CliCommand REGS_COMMAND;
extern const CliCommand PORTS_COMMAND;

// Topics of `velkor help` beside the commands' usages.
extern const CliCommand INSTRUCTIONS_TOPIC;

// The one way a command refuses its arguments: "velkor NAME: PROBLEM", a
// blank line and the command's usage, all on stderr; returns EXIT_BAD_INPUT.
int UsageError(const char* name, const std::string& problem);

// The whole of `velkor ARGS...`: picks the command, answers --help and
// --version (as "velkor VERSION"); the exit status.
int RunCommandLine(const std::vector<std::string>& args, const char* version);

}  // namespace velkor::cli

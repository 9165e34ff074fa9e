// What `velkor` does with its words: the overall help and version, which
// command runs, and a command's usage when --help stands anywhere after it.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Print.h"
#include "cli/Terminal.h"
#include "common/Paths.h"

namespace velkor::cli {

namespace {

// In the order `velkor --help` lists them.
const CliCommand* const COMMANDS[] = {&COMPILE_COMMAND,  &DISASM_COMMAND, &CONNECT_COMMAND, &DOWNLOAD_COMMAND,
                                      &SCREEN_COMMAND,   &REGS_COMMAND,   &PORTS_COMMAND};

// `velkor help TOPIC ...`, listed after the commands.
const CliCommand* const HELP_TOPICS[] = {&INSTRUCTIONS_TOPIC};

// The array's length comes from its type, so one search serves both tables and follows them when
// an entry is added. The match is exact and case-sensitive; an unknown name gives nullptr, which
// callers must test for.
template <std::size_t N>
const CliCommand* FindIn(const CliCommand* const (&commands)[N], const std::string& name) {
  for (const CliCommand* command : commands) {
    // With a std::string on the left this compares characters; two plain char pointers would
    // compare addresses.
    if (name == command->name) return command;
  }
  return nullptr;
}

const CliCommand* FindCommand(const std::string& name) { return FindIn(COMMANDS, name); }

// The stream is the caller's choice: stdout when help was asked for, stderr when velkor was run
// without any words.
void PrintHelp(std::FILE* out) {
  WriteText(out, "velkor: command-line tool for the VKR200S stepper controller\n\nUsage:\n");
  for (const CliCommand* command : COMMANDS) Print(out, "%s\n", command->usage);
  for (const CliCommand* topic : HELP_TOPICS) Print(out, "%s\n", topic->usage);
  WriteText(
      out,
      "velkor COMMAND --help                     show one command's usage (also: velkor help COMMAND)\n"
      "velkor --version                          show the program's name and version\n"
      "\nPORT is COMn (see [Ports] in ~/.config/VelkorPC/VelkorPC.conf and velkor ports), a\n"
      "device path, or sim: the simulated controller built into velkor, which answers as\n"
      "velkor-sim does and keeps what it receives in $VELKOR_SIM_STORE, by default\n"
      "~/.local/share/VelkorPC/simulator (velkor-sim --help lists its files).\n"
      "Compile faults also go to stderr as SRC:LINE: error: MESSAGE, LINE counting every\n"
      "line of the source file; a download ends with a summary line on stderr.\n"
      "Exit status: 0 success, 1 the operation failed, 2 bad arguments or files.\n");
}

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

// `velkor download program --help` and the like: the command's usage, on
// stdout, whatever else stands on the line.
bool AsksForHelp(const std::vector<std::string>& args) { return std::any_of(args.begin(), args.end(), IsHelpWord); }

int ShowCommandHelp(const CliCommand& command) {
  Print(stdout, "Usage:\n%s\n", command.usage);
  return EXIT_OK;
}

// Topics are looked up before commands, so a topic would hide a command of the same name. A topic
// runs and its own status is returned; a command only has its usage printed, and words after its
// name are ignored.
int RunHelp(const std::vector<std::string>& topics) {
  if (topics.empty()) {
    PrintHelp(stdout);
    return EXIT_OK;
  }
  const std::vector<std::string> rest(topics.begin() + 1, topics.end());
  if (const CliCommand* topic = FindIn(HELP_TOPICS, topics[0])) {
    // The topic gets the words after its name, as a command does from RunCommandLine, and a help
    // word among them likewise shows the usage instead of running it.
    return AsksForHelp(rest) ? ShowCommandHelp(*topic) : topic->run(rest);
  }
  const CliCommand* command = FindCommand(topics[0]);
  if (!command) {
    Print(stderr, "velkor: unknown command '%s' (see velkor --help)\n", topics[0].c_str());
    return EXIT_BAD_INPUT;
  }
  return ShowCommandHelp(*command);
}

}  // namespace

int UsageError(const char* name, const std::string& problem) {
  // Only COMMANDS is searched; a name outside it still gets its problem line, with nothing under
  // "Usage:".
  const CliCommand* command = FindCommand(name);
  Print(stderr, "velkor %s: %s\n\nUsage:\n%s\n", name, problem.c_str(), command ? command->usage : "");
  return EXIT_BAD_INPUT;
}

// The commands that name ports read the configuration: one that cannot be
// read is said once, before anything else, as COMn then means /dev/ttyS<n-1>.
void WarnAboutConfiguration(const CliCommand& command) {
  constexpr std::string_view PORT_COMMANDS[] = {"connect", "download", "ports"};
  // The string_view elements make std::find compare the names by content, not by pointer.
  if (std::find(std::begin(PORT_COMMANDS), std::end(PORT_COMMANDS), command.name) == std::end(PORT_COMMANDS)) return;
  // The problem is only reported: the command still runs and its exit status is unaffected.
  if (const std::optional<std::string> problem = ConfigProblem()) Print(stderr, "%s\n", problem->c_str());
}

int RunCommandLine(const std::vector<std::string>& args, const char* version) {
  if (args.empty()) {
    PrintHelp(stderr);
    return EXIT_BAD_INPUT;
  }
  const std::string& first = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // The words after it are dropped: "velkor --help compile" prints the overall help, while "velkor
  // help compile" prints that command's usage.
  if (IsHelpWord(first)) return RunHelp({});
  if (first == "help") return RunHelp(rest);
  if (first == "--version") {
    Print(stdout, "velkor %s\n", version);
    return EXIT_OK;
  }
  const CliCommand* command = FindCommand(first);
  // Searching back from position 0 can match only at the start, so this tests for a leading dash.
  // It changes just the wording; both refusals return EXIT_BAD_INPUT.
  if (!command && first.rfind('-', 0) == 0) {
    Print(stderr, "velkor: unknown option '%s' (see velkor --help)\n", first.c_str());
    return EXIT_BAD_INPUT;
  }
  if (!command) {
    Print(stderr, "velkor: unknown command '%s' (see velkor --help)\n", first.c_str());
    return EXIT_BAD_INPUT;
  }
  // This must come before the command runs, so that a help word anywhere on the line prevents the
  // operation, and before the configuration is read, so that no warning accompanies the usage.
  if (AsksForHelp(rest)) return ShowCommandHelp(*command);
  WarnAboutConfiguration(*command);
  return command->run(rest);
}

}  // namespace velkor::cli

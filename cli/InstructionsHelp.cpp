// velkor help instructions [NAME]: the instruction reference, written from
// the compiler's instruction table, or one instruction's part of it.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Print.h"
#include "cli/Terminal.h"
#include "compiler/InstructionReference.h"

namespace velkor::cli {

namespace {

constexpr const char* INSTRUCTIONS_USAGE =
    "velkor help instructions [NAME]           print the instruction reference: every instruction\n"
    "                                          with its group and code and each operand's kind and\n"
    "                                          range, as the compiler checks them; NAME (any case)\n"
    "                                          prints that instruction alone";

// Sends the problem and the usage text to stderr and yields EXIT_BAD_INPUT, so RunInstructions can
// refuse and return in one statement.
int Refuse(const std::string& problem) {
  Print(stderr, "velkor help instructions: %s\n\nUsage:\n%s\n", problem.c_str(), INSTRUCTIONS_USAGE);
  return EXIT_BAD_INPUT;
}

// Hides the printf-like Print for the code below it. The text is not taken as a format, so a '%'
// in it comes out as it is.
int Print(const std::string& text) {
  WriteText(stdout, text);
  return EXIT_OK;
}

int RunInstructions(const std::vector<std::string>& args) {
  if (args.empty()) return Print(InstructionReferenceText());
  if (args.size() > 1) return Refuse("one instruction name at most");
  // The search is held to position 0, so a dash further inside a name is no option. This test
  // comes before the lookup so that a mistyped option is not reported as a missing instruction.
  if (args[0].rfind('-', 0) == 0) return Refuse("unknown option '" + args[0] + "'");
  const InstructionEntry* entry = FindInstructionEntry(args[0]);
  if (!entry) return Refuse("no instruction '" + args[0] + "'");
  return Print(InstructionReferenceEntry(*entry));
}

}  // namespace

const CliCommand INSTRUCTIONS_TOPIC{"instructions", INSTRUCTIONS_USAGE, RunInstructions};

}  // namespace velkor::cli

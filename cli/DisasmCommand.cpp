// velkor disasm OBJ: an object file as program text that compiles back to
// the same bytes, for looking into a file whose source is lost or checking
// what a compile made.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Print.h"
#include "common/FileSystem.h"
#include "common/Messages.h"
#include "common/OptionTable.h"
#include "common/SafeReplace.h"
#include "compiler/Disassembler.h"
#include "compiler/ObjectFile.h"
#include "compiler/Translate.h"

namespace velkor::cli {

namespace {

const char* const DISASM_USAGE =
    "velkor disasm OBJ                         print an object file as program text, one line per\n"
    "                                          record, that compiles back to the same bytes (jump\n"
    "                                          targets as line numbers); exit 1 when a record matches\n"
    "                                          no instruction (it is printed as a comment with its\n"
    "                                          bytes), 2 when OBJ cannot be read or is no object file";

// Far past the largest object a compile makes (OBJ_FILE_LIMIT), so a file
// that grew too long can still be looked into, and far short of what would
// exhaust the memory.
constexpr std::size_t DISASM_FILE_LIMIT = 16 * OBJ_FILE_LIMIT;

void ExplainWhatDoesNotCompileBack(const Disassembly& text) {
  if (text.unknownPieces > 0) {
    Print(stderr, "velkor disasm: %d %s no line reproduces (shown as comments)\n", text.unknownPieces,
                 text.unknownPieces == 1 ? "piece of the file" : "pieces of the file");
  }
  if (text.tooLong) {
    Print(stderr, "velkor disasm: more than %d program lines; the compiler refuses such a text\n",
                 MAX_PROGRAM_LINES);
  }
}

int RunDisasm(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("disasm", args.empty() ? "which object file?" : "one object file only");
  // It takes no option: any is unknown.
  auto takeFile = [](const OptionWord&) { return std::string(); };
  const std::string problem = ParseOptions(args, {{}, OptionWords::DASH}, takeFile);
  if (!problem.empty()) return UsageError("disasm", problem);
  // A FIFO or a device is refused rather than waited on or read for ever.
  std::string bytes;
  if (const int error = ReadWholeFile(PosixFileSystem(), args[0], DISASM_FILE_LIMIT, bytes)) {
    Print(stderr, "%s\n%s: %s\n", FillMessage(MSG_CANNOT_OPEN_FILE, {args[0]}).c_str(), args[0].c_str(),
                 ErrorText(error).c_str());
    return EXIT_BAD_INPUT;
  }
  const Disassembly text = DisassembleObjectFile(bytes);
  if (!text.isObjectFile) {
    Print(stderr, "%s\n", MSG_FILE_FORMAT_ERROR);
    return EXIT_BAD_INPUT;
  }
  for (const std::string& line : text.lines) Print(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
  ExplainWhatDoesNotCompileBack(text);
  return text.Reproducible() ? EXIT_OK : EXIT_FAILED;
}

}  // namespace

const CliCommand DISASM_COMMAND{"disasm", DISASM_USAGE, RunDisasm};

}  // namespace velkor::cli

// velkor compile SRC [-o OBJ] [--list] [--json]: the compile dialog's
// operation for scripts and builds, with an optional listing of what each
// line became, and the fault's place in the source file where editors look
// for it.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/Json.h"
#include "cli/Print.h"
#include "cli/Terminal.h"
#include "common/Gbk.h"
#include "common/OptionTable.h"
#include "common/SafeReplace.h"
#include "common/Utf8Path.h"
#include "compiler/Translate.h"
#include "editor/EditorText.h"
#include "editor/WorkflowSettings.h"

namespace velkor::cli {

namespace {

// OBJ defaults to SRC with the extension .qzo; --list prints each program
// line's number, record and text after label substitution.
constexpr const char* COMPILE_HELP =
    "velkor compile SRC [-o OBJ] [--list] [--json]\n"
    "                                          compile a program (GBK text) into an object file,\n"
    "                                          by default SRC with the extension .qzo; exit 0\n"
    "                                          compiled, 1 faulty line or no END, 2 OBJ cannot be\n"
    "                                          written; --list shows each line with its record;\n"
    "                                          --json prints the outcome as one JSON object\n"
    "                                          (message, result, programLine, sourceLine, object)";

struct CompileArgs {
  std::string source;
  std::string target;
  bool list = false;
  bool json = false;
};

constexpr const char* ONE_OBJECT_FILE = "-o needs one object file name";

const OptionDef COMPILE_OPTIONS[] = {FlagOption("--list"), FlagOption("--json"),
                                      ValueOption("-o").SayingWhenMissing(ONE_OBJECT_FILE)};

std::optional<CompileArgs> ParseArgs(const std::vector<std::string>& args, std::string& error) {
  CompileArgs parsed;
  bool haveTarget = false;
  error = ParseOptions(args, {COMPILE_OPTIONS, OptionWords::DASH}, [&](const OptionWord& word) -> std::string {
    const std::string_view name = word.option ? word.option->name : "";
    if (name == "--list") {
      parsed.list = true;
    } else if (name == "--json") {
      parsed.json = true;
    } else if (name == "-o") {
      if (haveTarget) return ONE_OBJECT_FILE;
      parsed.target = word.text;
      haveTarget = true;
    } else if (parsed.source.empty()) {
      parsed.source = word.text;
    } else {
      return "only one source file can be compiled";
    }
    return {};
  });
  if (!error.empty()) return std::nullopt;
  if (parsed.source.empty()) return error = "no source file given", std::nullopt;
  if (parsed.list && parsed.json) return error = "--list and --json cannot be combined", std::nullopt;
  if (!haveTarget) parsed.target = DefaultTargetOf(parsed.source);
  if (parsed.target.empty()) return error = "the object file name is empty", std::nullopt;
  return parsed;
}

// Why the source could not be read, the size limit in its figures.
std::string SourceErrorText(int error) {
  if (error != FILE_ERROR_TOO_LARGE) return ErrorText(error);
  return "larger than the editor's limit of " + std::to_string(EDITOR_TEXT_LIMIT) + " bytes";
}

std::string HexBytes(const std::string& bytes) {
  std::string hex;
  for (unsigned char byte : bytes) {
    char text[4];
    std::snprintf(text, sizeof text, hex.empty() ? "%02X" : " %02X", byte);
    hex += text;
  }
  return hex;
}

// The listing shows program text in the terminal's encoding; a line that is
// not valid GBK goes out as its bytes rather than not at all.
void PrintListing(const std::vector<CompiledLine>& listing) {
  constexpr int RECORD_COLUMN_WIDTH = 47;  // 16 bytes as "XX XX ..."
  for (const CompiledLine& line : listing) {
    const std::string text = GbkToUtf8(line.text).value_or(line.text);
    Print(stdout, "%5d  %-*s  %s\n", line.line, RECORD_COLUMN_WIDTH, HexBytes(line.record).c_str(), text.c_str());
  }
}

int ExitCodeFor(const CompileOutcome& outcome) {
  if (outcome.result == RESULT_END) return EXIT_OK;
  if (outcome.result == RESULT_CANNOT_WRITE) return EXIT_BAD_INPUT;
  return EXIT_FAILED;
}

// The program line a message is about: the faulty one, the one past the
// end for a missing END, the first one too many; 0 on success.
int ProgramLineOf(const CompileOutcome& outcome, const std::string& source) {
  if (outcome.result == RESULT_END || outcome.result == RESULT_CANNOT_WRITE) return 0;
  if (outcome.result == RESULT_TOO_LONG) return MAX_PROGRAM_LINES + 1;
  if (outcome.line > 0) return outcome.line;
  return static_cast<int>(SplitProgramLines(source).size()) + 1;
}

// SRC:LINE: error: MESSAGE, the form compilers use and editors jump to.
void ReportSourceLine(const std::string& sourcePath, int sourceLine, const std::string& message) {
  Print(stderr, "%s:%d: error: %s\n", sourcePath.c_str(), sourceLine, message.c_str());
}

std::string JsonLine(int line) { return line > 0 ? std::to_string(line) : "null"; }

void PrintJson(const CompileOutcome& outcome, const CompileArgs& args, int programLine, int sourceLine) {
  std::string json = "{\"message\": " + JsonString(outcome.message) + ", \"result\": " + std::to_string(outcome.result) +
                     ", \"programLine\": " + JsonLine(programLine) + ", \"sourceLine\": " + JsonLine(sourceLine) +
                     ", \"object\": " + JsonString(args.target) + "}\n";
  WriteText(stdout, json);
}

int RunCompile(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<CompileArgs> parsed = ParseArgs(args, error);
  if (!parsed) return UsageError("compile", error);

  // Compiling x.qzo, or -o naming the source, would replace the program text
  // by its own object code.
  std::error_code sameError;
  if (std::filesystem::equivalent(Utf8Path(parsed->source), Utf8Path(parsed->target), sameError)) {
    Print(stderr, "velkor compile: the object file %s is the source itself\n", parsed->target.c_str());
    return EXIT_BAD_INPUT;
  }

  // A program is what the editor can hold: a FIFO or /dev/zero as the source
  // is refused at once rather than read for ever.
  std::string source;
  if (int readError = velkor::ReadWholeFile(PosixFileSystem(), parsed->source, EDITOR_TEXT_LIMIT, source)) {
    Print(stderr, "velkor compile: cannot read %s: %s\n", parsed->source.c_str(),
                 SourceErrorText(readError).c_str());
    return EXIT_BAD_INPUT;
  }

  std::vector<CompiledLine> listing;
  const CompileOutcome outcome = CompileProgram(source, parsed->target, parsed->list ? &listing : nullptr);
  if (parsed->list) PrintListing(listing);
  std::fflush(stdout);

  const int programLine = ProgramLineOf(outcome, source);
  const int sourceLine = programLine > 0 ? SourceLineOfProgramLine(source, programLine) : 0;
  const bool targetFailed = outcome.result == RESULT_CANNOT_WRITE;
  if (parsed->json) {
    PrintJson(outcome, *parsed, programLine, sourceLine);
  } else {
    CConsoleMessageSink messages(targetFailed ? stderr : stdout, stderr);
    messages.ShowMessage(outcome.message);
  }
  std::fflush(stdout);
  if (!outcome.detail.empty()) Print(stderr, "%s: %s\n", parsed->target.c_str(), outcome.detail.c_str());
  if (sourceLine > 0) ReportSourceLine(parsed->source, sourceLine, outcome.message);
  return ExitCodeFor(outcome);
}

}  // namespace

const CliCommand COMPILE_COMMAND{"compile", COMPILE_HELP, RunCompile};

}  // namespace velkor::cli

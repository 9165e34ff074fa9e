#include "compiler/Translate.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "common/Messages.h"
#include "common/SafeReplace.h"
#include "compiler/Labels.h"

namespace velkor {

const std::string g_strObjHeader = "This is VKR200S.qzo!";

namespace {

struct ResultMessage {
  int result;
  const char* text;  // "%d" stands for the line number
};

constexpr ResultMessage RESULT_MESSAGES[] = {
    {RESULT_BAD_COMMAND, MSG_BAD_COMMAND},
    {TypeErrorResult(0), MSG_FIRST_OPERAND_TYPE},
    {TypeErrorResult(1), MSG_SECOND_OPERAND_TYPE},
    {TypeErrorResult(2), MSG_THIRD_OPERAND_TYPE},
    {RangeErrorResult(0), MSG_FIRST_OPERAND_RANGE},
    {RangeErrorResult(1), MSG_SECOND_OPERAND_RANGE},
    {RangeErrorResult(2), MSG_THIRD_OPERAND_RANGE},
    {RESULT_MISSING_OPERAND, MSG_MISSING_OPERAND},
    {RESULT_EXTRA_OPERAND, MSG_EXTRA_OPERAND},
};
// Faults of the fourth and fifth operands have no message of their own:
// they get MSG_UNKNOWN_FAULT.

CompileOutcome CannotWrite(const std::string& targetPath, int error) {
  CompileOutcome outcome;
  outcome.message = FillMessage(MSG_CANNOT_CREATE, {targetPath});
  outcome.endsDialog = false;
  outcome.result = RESULT_CANNOT_WRITE;
  outcome.detail = ErrorText(error);
  return outcome;
}

// Pass 3: compiles line by line until END or the first fault, appending the
// records to `object`.
CompileOutcome CompileLines(const std::vector<std::string>& lines, const std::string& targetPath, std::string& object,
                            std::vector<CompiledLine>* listing) {
  CLineCompiler compiler;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lineNumber = static_cast<int>(i + 1);
    const int result = compiler.CompileLine(lines[i]);
    // END keeps its whole working record; a faulty line writes nothing.
    const std::size_t size = result == RESULT_END ? WORKING_RECORD_SIZE : result == RESULT_OK ? FILE_RECORD_SIZE : 0;
    const std::string_view record(reinterpret_cast<const char*>(compiler.Record().data()), size);
    object += record;
    if (listing) listing->push_back({lineNumber, lines[i], std::string(record)});
    if (result == RESULT_END) return {FillMessage(MSG_COMPILED, {targetPath}), true, RESULT_END, lineNumber, {}};
    if (result != RESULT_OK) return {LineFaultMessage(result, lineNumber), true, result, lineNumber, {}};
  }
  return {MSG_MISSING_END, true, RESULT_OK, 0, {}};
}

// Walks the source lines of `source` in order and hands `take` each one that
// is a program line: its 1-based source line number and its prepared text.
// Stops when `take` returns false.
template <typename Take>
void ForEachProgramLine(std::string_view source, Take take) {
  CSourceLineReader reader(source);
  std::string prepared;
  while (reader.Next(prepared)) {
    if (!take(reader.SourceLine(), std::move(prepared))) return;
  }
}

}  // namespace

std::string LineFaultMessage(int result, int programLine) {
  for (const ResultMessage& entry : RESULT_MESSAGES) {
    if (entry.result == result) return FillMessage(entry.text, {std::to_string(programLine)});
  }
  return MSG_UNKNOWN_FAULT;
}

std::vector<int> ProgramLineNumbers(std::string_view source) {
  std::vector<int> numbers(static_cast<std::size_t>(std::count(source.begin(), source.end(), '\n')) + 1, 0);
  int counted = 0;
  ForEachProgramLine(source, [&](int sourceLine, const std::string&) {
    numbers[static_cast<std::size_t>(sourceLine - 1)] = ++counted;
    return true;
  });
  return numbers;
}

std::vector<std::string> SplitProgramLines(const std::string& source) {
  std::vector<std::string> lines;
  ForEachProgramLine(source, [&lines](int, std::string prepared) {
    lines.push_back(std::move(prepared));
    return lines.size() <= static_cast<std::size_t>(MAX_PROGRAM_LINES);
  });
  return lines;
}

int SourceLineOfProgramLine(const std::string& source, int programLine) {
  if (programLine <= 0) return 0;
  int lastProgramSourceLine = 0;
  int found = 0;
  int counted = 0;
  ForEachProgramLine(source, [&](int sourceLine, const std::string&) {
    lastProgramSourceLine = sourceLine;
    if (++counted < programLine) return true;
    found = sourceLine;
    return false;
  });
  return found > 0 ? found : lastProgramSourceLine + 1;
}

CompileOutcome CompileProgram(const std::string& source, const std::string& targetPath) {
  return CompileProgram(source, targetPath, nullptr);
}

CompileOutcome CompileProgram(const std::string& source, const std::string& targetPath,
                              std::vector<CompiledLine>* listing, IFileSystem& fileSystem) {
  // The object goes beside the target and takes its place only when every
  // byte is on the disk: a full disk leaves an older object as it was.
  // An empty name is no file: refused as the open refuses it, whatever the
  // program, since a refused program never gets as far as the rename.
  if (targetPath.empty()) return CannotWrite(targetPath, ENOENT);
  CFileReplacement target(fileSystem, targetPath);
  if (int error = target.Begin()) return CannotWrite(targetPath, error);

  std::vector<std::string> lines = SplitProgramLines(source);
  std::string object;
  object.reserve(g_strObjHeader.size() + lines.size() * FILE_RECORD_SIZE + WORKING_RECORD_SIZE);
  object = g_strObjHeader;
  CompileOutcome outcome;
  if (lines.size() > static_cast<std::size_t>(MAX_PROGRAM_LINES)) {
    outcome = {FillMessage(MSG_TOO_MANY_LINES, {std::to_string(MAX_PROGRAM_LINES)}), true, RESULT_TOO_LONG, 0, {}};
  } else {
    SubstituteLabels(lines);
    outcome = CompileLines(lines, targetPath, object, listing);
  }
  // A refused program leaves no object: the one of the last good compile
  // stays for the download, and none appears where there was none. The
  // replacement, never committed, takes its temporary file with it.
  if (outcome.result != RESULT_OK && outcome.result != RESULT_END) return outcome;
  int error = target.File().Write(object.data(), object.size());
  if (error == 0) error = target.Commit();
  if (error != 0) return CannotWrite(targetPath, error);
  return outcome;
}

}  // namespace velkor

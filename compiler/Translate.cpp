#include "compiler/Translate.h"

#include <string_view>
#include <utility>

#include "common/SafeReplace.h"
#include "compiler/Labels.h"

namespace velkor {

const std::string g_strObjHeader = "This is VKR200S.qzo!";
std::string g_strTargetName = "程序.qzo";

namespace {

struct ResultMessage {
  int result;
  const char* text;  // "%d" stands for the line number
};

constexpr ResultMessage RESULT_MESSAGES[] = {
    {RESULT_BAD_COMMAND, "第 %d 行程序命令错误！"},
    {TypeErrorResult(0), "第 %d 行程序第一参数类型错误！"},
    {TypeErrorResult(1), "第 %d 行程序第二参数类型错误！"},
    {TypeErrorResult(2), "第 %d 行程序第三参数类型错误！"},
    {RangeErrorResult(0), "第 %d 行程序第一参数范围超限！"},
    {RangeErrorResult(1), "第 %d 行程序第二参数范围超限！"},
    {RangeErrorResult(2), "第 %d 行程序第三参数范围超限！"},
    {RESULT_MISSING_OPERAND, "第 %d 行程序缺少参数！"},
    {RESULT_EXTRA_OPERAND, "第 %d 行程序多参数！"},
};
// Faults of the fourth and fifth operands have no message of their own.
constexpr const char* UNKNOWN_FAULT_MESSAGE = "未知错误！";
constexpr const char* MISSING_END_MESSAGE = "警告：程序缺少“End”！";
constexpr const char* SUCCESS_MESSAGE = "编译成功！目标文件：%s !";
constexpr const char* CANNOT_WRITE_MESSAGE = "不能生成文件： %s ！";
constexpr const char* TOO_LONG_MESSAGE = "程序超过 %d 行！";

std::string Fill(std::string_view format, std::string_view placeholder, std::string_view value) {
  std::string text(format);
  const std::size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

std::string FaultMessage(int result, int line) {
  for (const ResultMessage& entry : RESULT_MESSAGES) {
    if (entry.result == result) return Fill(entry.text, "%d", std::to_string(line));
  }
  return UNKNOWN_FAULT_MESSAGE;
}

CompileOutcome CannotWrite(const std::string& targetPath, int error) {
  CompileOutcome outcome;
  outcome.message = Fill(CANNOT_WRITE_MESSAGE, "%s", targetPath);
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
    if (result == RESULT_END) return {Fill(SUCCESS_MESSAGE, "%s", targetPath), true, RESULT_END, lineNumber, {}};
    if (result != RESULT_OK) return {FaultMessage(result, lineNumber), true, result, lineNumber, {}};
  }
  return {MISSING_END_MESSAGE, true, RESULT_OK, 0, {}};
}

// Walks the source lines of `source` in order and hands `take` each one that
// is a program line: its 1-based source line number and its prepared text.
// Stops when `take` returns false.
template <typename Take>
void ForEachProgramLine(const std::string& source, Take take) {
  CSourceLineReader reader(source);
  std::string prepared;
  while (reader.Next(prepared)) {
    if (!take(reader.SourceLine(), std::move(prepared))) return;
  }
}

}  // namespace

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
  CFileReplacement target(fileSystem, targetPath);
  if (int error = target.Begin()) return CannotWrite(targetPath, error);

  std::vector<std::string> lines = SplitProgramLines(source);
  std::string object;
  object.reserve(g_strObjHeader.size() + lines.size() * FILE_RECORD_SIZE + WORKING_RECORD_SIZE);
  object = g_strObjHeader;
  CompileOutcome outcome;
  if (lines.size() > static_cast<std::size_t>(MAX_PROGRAM_LINES)) {
    outcome = {Fill(TOO_LONG_MESSAGE, "%d", std::to_string(MAX_PROGRAM_LINES)), true, RESULT_TOO_LONG, 0, {}};
  } else {
    SubstituteLabels(lines);
    outcome = CompileLines(lines, targetPath, object, listing);
  }
  int error = target.File().Write(object.data(), object.size());
  if (error == 0) error = target.Commit();
  if (error != 0) return CannotWrite(targetPath, error);
  return outcome;
}

}  // namespace velkor

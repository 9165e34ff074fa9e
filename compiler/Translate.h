#pragma once
// The compile operation: program text in, object file and one message out.

#include <string>
#include <string_view>
#include <vector>

#include "common/FileSystem.h"
#include "compiler/LineScanner.h"

namespace velkor {

// "This is VKR200S.qzo!": the 20 bytes that open every object file.
extern const std::string g_strObjHeader;

// The program line list has room for this many lines; a longer program is
// refused as a whole rather than cut short.
constexpr int MAX_PROGRAM_LINES = 2048;

// Outcomes that belong to no single line, beside the CompileLine codes.
constexpr int RESULT_CANNOT_WRITE = 200;  // the target could not be opened or written
constexpr int RESULT_TOO_LONG = 201;      // more than MAX_PROGRAM_LINES program lines

struct CompileOutcome {
  std::string message;     // the one message to show, UTF-8, path included
  bool endsDialog = true;  // false only when the target could not be opened or written
  int result = 0;          // result code of the deciding line (RESULT_OK ... RESULT_END),
                           // RESULT_OK when END is missing, or one of the codes above
  int line = 0;            // 1-based program line the message names; 0 when none
  std::string detail;      // the system's reason when the target failed; empty otherwise
};

// One program line as the compile saw it, for listings.
struct CompiledLine {
  int line = 0;        // 1-based program line number
  std::string text;    // after preparation and label substitution (GBK bytes)
  std::string record;  // bytes written for it: 16, 24 for END, none for the faulty line
};

// Compiles `source` (GBK bytes, CR LF line breaks, as the editor holds it)
// into the object file `targetPath`. What the file holds afterwards: the
// header and every record with END last on success; the header and the
// records of all lines when END is missing. A faulty line or a program that
// is too long leaves the file as it was (an earlier object stays, no file
// appears). The file is replaced as a whole (SafeReplace.h): when it cannot
// be written (a device or a FIFO in its place, a full disk) it is left as it
// was.
CompileOutcome CompileProgram(const std::string& source, const std::string& targetPath);

// The same, and when `listing` is given it receives every program line up to
// and including the deciding one (nothing for a program that is too long).
CompileOutcome CompileProgram(const std::string& source, const std::string& targetPath,
                              std::vector<CompiledLine>* listing, IFileSystem& fileSystem = PosixFileSystem());

// Pass 1 alone: the program lines of `source`, prepared, in order. Stops
// after MAX_PROGRAM_LINES + 1 lines, enough to tell that a program is too long.
std::vector<std::string> SplitProgramLines(const std::string& source);

// Where program line `programLine` (1-based) stands in `source`: its 1-based
// line in the file, counting blank and comment lines as an editor does. For a
// number past the last program line (a missing END) it is the line after the
// last program line; 1 when there is none.
int SourceLineOfProgramLine(const std::string& source, int programLine);

// For each source line of `source` (split at every LF, as an editor counts
// lines: a text ending in LF has an empty last line), its 1-based program
// line number, 0 for a line that is no program line (IsProgramLine). The
// same count as the compile's: entry i is the number a message names for
// source line i + 1.
std::vector<int> ProgramLineNumbers(std::string_view source);

// The compile's message for a faulty line: the CompileLine code `result`
// with `programLine` in it ("第 12 行程序命令错误！"), or "未知错误！" for
// a code without a message of its own.
std::string LineFaultMessage(int result, int programLine);

}  // namespace velkor

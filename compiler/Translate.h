#pragma once
// The compile operation: program text in, object file and one message out.

#include <string>

namespace velkor {

// "This is VKR200S.qzo!": the 20 bytes that open every object file.
extern const std::string g_strObjHeader;
// The file name the compile dialog's browse offers; "程序.qzo" at start,
// then the name of each file chosen there.
extern std::string g_strTargetName;

struct CompileOutcome {
  std::string message;     // the one message to show, UTF-8, path included
  bool endsDialog = true;  // false only when the target could not be opened
  int result = 0;          // result code of the deciding line (RESULT_OK ... RESULT_END)
  int line = 0;            // 1-based program line the message names; 0 when none
};

// Compiles `source` (GBK bytes, CR LF line breaks, as the editor holds it)
// into the object file `targetPath`, creating or truncating it.
CompileOutcome CompileProgram(const std::string& source, const std::string& targetPath);

}  // namespace velkor

#pragma once
// What the register settings dialog keeps between its openings and the rules
// it works by: the register file's path, the page start, the 24 slot names and
// values, how a typed start becomes a page start, and which message each file
// failure gives. The dialog moves texts between its controls and this object.
//
// Value texts are the file's bytes (GBK), kept exactly as loaded or given.

#include <array>
#include <cstdint>
#include <string>

#include "files/RegisterFile.h"

namespace velkor {

// What the user is to be told after an operation: nothing when `message` is
// empty; `detail` is the background (file and reason) kept for the info window.
struct EditorMessage {
  std::string message;
  std::string detail;

  bool Empty() const { return message.empty(); }
};

class CRegisterPageEditor {
 public:
  // All file work goes through a CRegisterFile on `fileSystem`, which must
  // outlive this object.
  explicit CRegisterPageEditor(IFileSystem& fileSystem = PosixFileSystem());

  // The page start that a typed start text selects: empty means "S0000", a
  // leading capital S counts as the digit 0, then the text reads as a decimal
  // integer the way strtol does (no digits give 0), rounded down to a multiple
  // of 24. A negative number gives page 0: no register lies below it.
  static std::int64_t PageStartOf(const std::string& text);
  // "S" and the register number with leading zeros to four digits; a number
  // of five digits or more is written in full, so no slot ever shows the name
  // of another register.
  static std::string SlotName(std::int64_t number);

  // The file chosen in the browse: a register file becomes the path and its
  // page at the current start is loaded; a file that cannot be opened is
  // created with the header line alone and becomes the path, the values stay;
  // any other file, and one that exists but cannot be read, is refused and
  // nothing changes.
  EditorMessage Choose(const std::string& path);
  // The start edit was left with `startText`: the page start and the names
  // follow it at once, the values are loaded from the file when it opens.
  EditorMessage LeaveStart(const std::string& startText);
  // Writes the 24 values into the file at the page start.
  EditorMessage Save() const;

  std::string m_strPath;
  std::int64_t m_nPageStart = 0;
  std::array<std::string, REGISTERS_PER_PAGE> m_strName;
  RegisterPage m_strValue;

 private:
  void SetNames();
  EditorMessage LoadValues();

  IFileSystem& m_fileSystem;
  CRegisterFile m_file;
};

}  // namespace velkor

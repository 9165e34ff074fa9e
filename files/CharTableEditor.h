#pragma once
// What the display character dialog keeps between its openings and the rules
// it works by: the character table, its file's path, the 32 cells of the group
// on show and the four entry codes. The dialog moves texts between its
// controls and this object.
//
// A cell holds at most one byte of the table; an empty cell stands for a blank
// when it is written into the table.

#include <array>
#include <cstdint>
#include <string>

#include "files/CharTable.h"

namespace velkor {

constexpr int CHAR_GROUP_CELLS = CHAR_GROUP_LENGTH;  // 32 cells, one per byte of a group

class CCharTableEditor {
 public:
  // The table and files go through `fileSystem`, which must outlive this object.
  explicit CCharTableEditor(IFileSystem& fileSystem = PosixFileSystem());

  // The value of a code text as atoi reads it: leading white space, a sign,
  // digits up to the first other character; no digits give 0.
  static std::int64_t CodeValue(const std::string& text);
  // Three digits with leading zeros.
  static std::string CodeText(std::int64_t value);

  // The code edit was left with `code0Text`: the four codes become the group
  // that holds that entry (its value rounded down to a multiple of 4), then
  // the group is loaded.
  bool LeaveCode(const std::string& code0Text);
  // Code 0 becomes `code0Text` as it stands, every cell a blank, then the
  // cells take the group's bytes. False when the group does not lie wholly in
  // the table: the cells stay blank.
  bool LoadGroup(const std::string& code0Text);
  // The file chosen in the browse becomes the path; when it opens its first
  // line becomes the table and the group of `code0Text` is loaded (its result
  // is returned). A file that does not open leaves the table as it was: true.
  bool Choose(const std::string& path, const std::string& code0Text);
  // The 32 cells (empty ones as blanks, each by its first byte) written over
  // the group of code 0 as last set. False, the table unchanged, when the
  // group does not lie wholly in the table.
  bool UpdateTable(const std::array<std::string, CHAR_GROUP_CELLS>& cells);
  // The table written as the whole file at the path: 0 or the errno value.
  int Save() const { return m_table.Save(m_strPath); }

  // The message for a group that is not in the table: the codes it spans.
  std::string GroupOutsideMessage() const;

  CCharTable m_table;
  std::string m_strPath;
  std::array<std::string, CHAR_GROUP_CELLS> m_strCells;
  std::array<std::string, CHAR_GROUP_ENTRIES> m_strCode;

 private:
  std::int64_t FirstEntry() const { return CodeValue(m_strCode[0]); }
};

}  // namespace velkor

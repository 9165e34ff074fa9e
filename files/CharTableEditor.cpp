/*
 * Turns the texts of a code edit and 32 cells into reads and writes of four-entry groups in a
 * character table. The text in m_strCode[0] alone decides which group is meant: LeaveCode and
 * LoadGroup set it, and UpdateTable writes to the group it names at that moment. UpdateTable
 * changes only the table in memory; the file changes with Save.
 */
#include "files/CharTableEditor.h"

#include <cstdio>
#include <cstdlib>

#include "common/Messages.h"

namespace velkor {

namespace {
// atoll's range is plenty: a code edit takes three digits.
constexpr long long MAX_CODE = 999999999;
}  // namespace

CCharTableEditor::CCharTableEditor(IFileSystem& fileSystem) : m_table(fileSystem) {
  for (int i = 0; i < CHAR_GROUP_ENTRIES; ++i) m_strCode[i] = CodeText(i);
}

std::int64_t CCharTableEditor::CodeValue(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  // strtoll saturates on overflow, so even a very long row of digits ends at this bound.
  if (value > MAX_CODE) return MAX_CODE;
  if (value < -MAX_CODE) return -MAX_CODE;
  return value;
}

std::string CCharTableEditor::CodeText(std::int64_t value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%03lld", static_cast<long long>(value));
  return digits;
}

bool CCharTableEditor::LeaveCode(const std::string& code0Text) {
  std::int64_t value = CodeValue(code0Text);
  // Code 7 gives 7 - 3 = 4, so the codes become 004 to 007.
  value -= value % CHAR_GROUP_ENTRIES;
  for (int i = 0; i < CHAR_GROUP_ENTRIES; ++i) m_strCode[i] = CodeText(value + i);
  return LoadGroup(m_strCode[0]);
}

bool CCharTableEditor::LoadGroup(const std::string& code0Text) {
  m_strCode[0] = code0Text;
  m_strCells.fill(" ");
  CharGroup entries;
  if (FirstEntry() < 0 || !m_table.ReadGroup(FirstEntry(), entries)) return false;
  for (int k = 0; k < CHAR_GROUP_CELLS; ++k) {
    m_strCells[k] = std::string(1, entries[k / CHAR_ENTRY_LENGTH][k % CHAR_ENTRY_LENGTH]);
  }
  return true;
}

bool CCharTableEditor::Choose(const std::string& path, const std::string& code0Text) {
  m_strPath = path;
  // The cells and codes stay as they were too; false is kept for a group outside the table.
  if (m_table.Load(path) != 0) return true;
  return LoadGroup(code0Text);
}

bool CCharTableEditor::UpdateTable(const std::array<std::string, CHAR_GROUP_CELLS>& cells) {
  std::string bytes;
  for (int k = 0; k < CHAR_GROUP_CELLS; ++k) {
    m_strCells[k] = cells[k].empty() ? std::string(" ") : cells[k];
    // One byte per cell gives exactly the 32 bytes WriteGroup insists on.
    bytes += m_strCells[k][0];
  }
  return FirstEntry() >= 0 && m_table.WriteGroup(FirstEntry(), bytes);
}

std::string CCharTableEditor::GroupOutsideMessage() const {
  const std::string first = CodeText(FirstEntry());
  const std::string last = CodeText(FirstEntry() + CHAR_GROUP_ENTRIES - 1);
  return FillMessage(MSG_GROUP_OUTSIDE_TABLE, {first, last});
}

}  // namespace velkor

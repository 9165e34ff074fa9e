#include "files/CharTable.h"

#include <memory>

#include "common/SafeReplace.h"
#include "files/TextLines.h"

namespace velkor {

const std::string g_strCharTableHeader = "This is Hvl.bmp file!";

namespace {
// What follows the header in a new table: the four characters '0' 'x' '2'
// '0', not a blank.
constexpr std::string_view NEW_TABLE_TAIL = "0x20";
}  // namespace

CCharTable::CCharTable(IFileSystem& fileSystem)
    : m_fileSystem(fileSystem), m_strTable(g_strCharTableHeader + std::string(NEW_TABLE_TAIL)) {}

int CCharTable::Load(const std::string& path) {
  std::unique_ptr<IReadableFile> file;
  if (int error = m_fileSystem.OpenForReading(path, file)) return error;
  CLineReader reader(*file, CHAR_TABLE_LIMIT);
  std::string firstLine;
  reader.ReadLine(firstLine);
  if (reader.Error() != 0) return reader.Error();
  m_strTable = std::move(firstLine);
  return 0;
}

bool CCharTable::GroupInside(std::int64_t firstEntry) const {
  // Entries past the table's end are refused before the offset is formed, so
  // no huge entry number can overflow it.
  const std::int64_t entriesAvailable = (static_cast<std::int64_t>(m_strTable.size()) - CHAR_ENTRY_OFFSET) / CHAR_ENTRY_LENGTH;
  return firstEntry >= 0 && firstEntry <= entriesAvailable - CHAR_GROUP_ENTRIES;
}

std::size_t CCharTable::GroupOffset(std::int64_t firstEntry) const {
  return static_cast<std::size_t>(CHAR_ENTRY_OFFSET + CHAR_ENTRY_LENGTH * firstEntry);
}

bool CCharTable::ReadGroup(std::int64_t firstEntry, CharGroup& entries) const {
  if (!GroupInside(firstEntry)) return false;
  std::size_t offset = GroupOffset(firstEntry);
  for (std::string& entry : entries) {
    entry = m_strTable.substr(offset, CHAR_ENTRY_LENGTH);
    offset += CHAR_ENTRY_LENGTH;
  }
  return true;
}

bool CCharTable::WriteGroup(std::int64_t firstEntry, std::string_view bytes) {
  if (bytes.size() != CHAR_GROUP_LENGTH || !GroupInside(firstEntry)) return false;
  m_strTable.replace(GroupOffset(firstEntry), CHAR_GROUP_LENGTH, bytes);
  return true;
}

int CCharTable::Save(const std::string& path) const {
  return ReplaceFileContents(m_fileSystem, path, m_strTable);
}

}  // namespace velkor

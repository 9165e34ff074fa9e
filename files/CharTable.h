#pragma once
// The character table (.qzm): display strings of eight single-byte characters,
// entry n at byte CHAR_ENTRY_OFFSET + 8 n, kept in memory as the very bytes of
// the file. The file is one line with no line end; the header is written by a
// new table and never examined.
//
//   bytes 0..20   "This is Hvl.bmp file!" (a new table)
//   byte 20 + 8n  entry n, 8 bytes; entry 0 shares its first byte with the
//                 header's "!"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/FileSystem.h"

namespace velkor {

extern const std::string g_strCharTableHeader;  // "This is Hvl.bmp file!"

constexpr int CHAR_ENTRY_OFFSET = 20;  // one less than the header's length
constexpr int CHAR_ENTRY_LENGTH = 8;
constexpr int CHAR_GROUP_ENTRIES = 4;
constexpr int CHAR_GROUP_LENGTH = CHAR_ENTRY_LENGTH * CHAR_GROUP_ENTRIES;  // 32
// The dialog reaches entries 0..999 (8,020 bytes); a file beyond this is no
// character table and is not read.
constexpr std::size_t CHAR_TABLE_LIMIT = 1024 * 1024;

using CharGroup = std::array<std::string, CHAR_GROUP_ENTRIES>;

class CCharTable {
 public:
  // A new table: the header followed by the four characters "0x20", 25 bytes
  // that hold no complete entry. `fileSystem` must outlive the table.
  explicit CCharTable(IFileSystem& fileSystem = PosixFileSystem());

  const std::string& Bytes() const { return m_strTable; }

  // Makes the file's first line (a CR before its line end dropped) the table.
  // Returns 0, or the errno value of a file that cannot be opened or read;
  // the table is then left as it was.
  int Load(const std::string& path);

  // The four entries firstEntry .. firstEntry + 3. False, and `entries` left
  // as they were, when any of the group's 32 bytes lies outside the table.
  bool ReadGroup(std::int64_t firstEntry, CharGroup& entries) const;

  // Stores 32 bytes over the entries firstEntry .. firstEntry + 3. False, and
  // the table unchanged, when `bytes` is not 32 bytes long or the group does
  // not lie wholly inside the table: the table never grows.
  bool WriteGroup(std::int64_t firstEntry, std::string_view bytes);

  // Writes the table as the file's whole content, replacing the file as a
  // whole (SafeReplace.h). Returns 0, or the error code of the step that
  // failed, the old file then left as it was.
  int Save(const std::string& path) const;

 private:
  bool GroupInside(std::int64_t firstEntry) const;
  std::size_t GroupOffset(std::int64_t firstEntry) const;

  IFileSystem& m_fileSystem;
  std::string m_strTable;
};

}  // namespace velkor

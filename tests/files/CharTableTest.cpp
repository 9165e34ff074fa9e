/*
 * Checks the character table as a string of bytes that is loaded from a file, read and changed in
 * groups of 32 bytes, and saved. A group consists of four entries of eight bytes, and entry n
 * starts at byte 20 + 8 * n, so a group exists when 52 + 8 * n does not exceed the table's size.
 * Refused reads, writes and loads must leave the table, and the caller's group, as they were. A
 * file system with injected faults supplies the errors a real folder cannot easily produce.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/FaultyFileSystem.h"
#include "files/CharTable.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

// The header takes 21 bytes and the four characters after it bring the table to 25, too short for
// group 0, which ends at byte 51.
const std::string NEW_TABLE = "This is Hvl.bmp file!0x20";

// A table of `size` bytes: the header, then entry bytes 'a', 'b', ... so
// every byte tells where it came from.
std::string TableOfSize(std::size_t size) {
  std::string table = "This is Hvl.bmp file!";
  for (std::size_t i = table.size(); i < size; ++i) table += static_cast<char>('a' + (i - 21) % 26);
  // Sizes below 21 skip the loop, and this cuts the header itself, as the cases of 10 and 0 bytes
  // need.
  table.resize(size);
  return table;
}

class CharTableTest : public ::testing::Test {
 protected:
  // Load is checked with EXPECT because ASSERT returns without a value and so cannot stand in a
  // function that returns a table.
  CCharTable LoadedTable(const std::string& bytes) {
    WriteFileBytes(m_path, bytes);
    CCharTable table;
    EXPECT_EQ(table.Load(m_path), 0);
    return table;
  }

  test::TempDir m_dir;
  // Must be declared after m_dir, since members are initialised in order of declaration and this
  // one uses the folder.
  std::string m_path = m_dir.File("chars.qzm");
};

TEST_F(CharTableTest, ANewTableSavesAsItsTwentyFiveBytes) {
  CCharTable table;
  EXPECT_EQ(table.Bytes(), NEW_TABLE);
  ASSERT_EQ(table.Save(m_path), 0);
  EXPECT_EQ(ReadFileBytes(m_path), NEW_TABLE);
  CharGroup group;
  EXPECT_FALSE(table.ReadGroup(0, group));
  EXPECT_FALSE(table.WriteGroup(0, std::string(32, 'x')));
  EXPECT_EQ(table.Bytes(), NEW_TABLE);
}

TEST_F(CharTableTest, AGroupExistsOnlyWhenAllItsBytesLieInsideTheTable) {
  struct Case {
    std::size_t tableSize;
    std::int64_t firstEntry;
    bool bInside;
  };
  // Entry 996 ends at 20 + 7968 + 32 = 8020, so one byte less refuses it. Entry 1 is accepted too:
  // a group need not start at a multiple of four. INT64_MAX / 4 times 8 would wrap in 64 bits to
  // -8 and give offset 12, which looks valid, so the range check must not rely on that product.
  const Case cases[] = {
      {51, 0, false}, {52, 0, true},  {83, 4, false}, {84, 4, true},  {84, 1, true},
      {84, 5, false}, {8020, 996, true}, {8019, 996, false}, {8020, 1000, false},
      {52, -1, false}, {100000, INT64_MAX / 4, false}, {10, 0, false}, {0, 0, false},
  };
  for (const Case& c : cases) {
    const std::string before = TableOfSize(c.tableSize);
    CCharTable table = LoadedTable(before);
    // The marker text reveals a refused read that has already touched part of the group.
    CharGroup group = {"keep", "keep", "keep", "keep"};
    EXPECT_EQ(table.ReadGroup(c.firstEntry, group), c.bInside) << c.tableSize << " bytes, entry " << c.firstEntry;
    EXPECT_EQ(table.WriteGroup(c.firstEntry, std::string(32, '#')), c.bInside);
    std::string expected = before;
    if (c.bInside) {
      const std::size_t offset = 20 + 8 * static_cast<std::size_t>(c.firstEntry);
      EXPECT_EQ(group[0] + group[1] + group[2] + group[3], before.substr(offset, 32));
      expected.replace(offset, 32, std::string(32, '#'));
    } else {
      EXPECT_EQ(group, (CharGroup{"keep", "keep", "keep", "keep"}));
    }
    EXPECT_EQ(table.Bytes(), expected);
  }
}

TEST_F(CharTableTest, GroupZeroStartsOnTheHeadersLastByte) {
  CCharTable table = LoadedTable(TableOfSize(52));
  ASSERT_TRUE(table.WriteGroup(0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
  EXPECT_EQ(table.Bytes(), "This is Hvl.bmp fileABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  CharGroup group;
  ASSERT_TRUE(table.ReadGroup(0, group));
  EXPECT_EQ(group, (CharGroup{"ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "YZ012345"}));
  ASSERT_EQ(table.Save(m_path), 0);
  EXPECT_EQ(ReadFileBytes(m_path), "This is Hvl.bmp fileABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST_F(CharTableTest, GroupOneReplacesBytes52To83) {
  const std::string before = TableOfSize(90);
  CCharTable table = LoadedTable(before);
  // Entry 4 starts at 20 + 32 = 52. The six bytes from 84 on must stay.
  ASSERT_TRUE(table.WriteGroup(4, std::string(32, ' ')));
  EXPECT_EQ(table.Bytes(), before.substr(0, 52) + std::string(32, ' ') + before.substr(84));
}

TEST_F(CharTableTest, AGroupOfAnyOtherLengthIsRefused) {
  CCharTable table = LoadedTable(TableOfSize(100));
  for (std::size_t length : {0u, 31u, 33u}) EXPECT_FALSE(table.WriteGroup(0, std::string(length, '#')));
  EXPECT_EQ(table.Bytes(), TableOfSize(100));
}

TEST_F(CharTableTest, LoadTakesTheFirstLineWithoutItsLineEnd) {
  struct Case {
    std::string file;
    std::string table;
  };
  // A CR is dropped only as part of the line end; a lone one belongs to the table. Saving writes
  // no line end and no later lines, so the file then holds just the table.
  const Case cases[] = {
      {TableOfSize(60) + "\r\nsecond line\r\n", TableOfSize(60)},
      {TableOfSize(60) + "\nsecond line", TableOfSize(60)},
      {"Another header!ABC\r\n", "Another header!ABC"},
      {"with a\rlone CR", "with a\rlone CR"},
      {"\r\nrest", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    CCharTable table = LoadedTable(c.file);
    EXPECT_EQ(table.Bytes(), c.table);
    ASSERT_EQ(table.Save(m_path), 0);
    EXPECT_EQ(ReadFileBytes(m_path), c.table);
  }
}

TEST_F(CharTableTest, AFileThatCannotBeReadLeavesTheTable) {
  CCharTable table = LoadedTable(TableOfSize(60));
  EXPECT_EQ(table.Load(m_dir.File("missing.qzm")), ENOENT);
  EXPECT_EQ(table.Load(m_dir.path()), EISDIR);
  test::CFaultyFileSystem fileSystem;
  fileSystem.readLimit = 10;
  CCharTable faulty(fileSystem);
  WriteFileBytes(m_path, TableOfSize(60));
  EXPECT_EQ(faulty.Load(m_path), EIO);
  // A read that breaks off must not leave a partial table, so the initial 25 bytes remain.
  EXPECT_EQ(faulty.Bytes(), NEW_TABLE);
  EXPECT_EQ(table.Bytes(), TableOfSize(60));
}

TEST_F(CharTableTest, SaveReportsAFileThatCannotBeCreatedOrWritten) {
  CCharTable table;
  EXPECT_EQ(table.Save(m_dir.File("no/folder.qzm")), ENOENT);
  EXPECT_EQ(table.Save(""), ENOENT);
  test::CFaultyFileSystem fileSystem;
  fileSystem.writeLimit = 5;
  EXPECT_EQ(CCharTable(fileSystem).Save(m_path), ENOSPC);
  // The write limit is lifted so that the error can come from closing alone. Such an error counts
  // as a failed save even though the writes went through.
  fileSystem.writeLimit.reset();
  fileSystem.nCloseError = EIO;
  EXPECT_EQ(CCharTable(fileSystem).Save(m_path), EIO);
  EXPECT_EQ(fileSystem.nOpenFiles, 0);
}

}  // namespace
}  // namespace velkor

/*
 * Covers the recent-files list: how a path is shortened for display, and how the list is stored in
 * one group of the config file. The shortening cases are plain string comparisons, while the
 * storage test compares the file's exact bytes after each write.
 */
#include "editor/RecentFiles.h"

#include <gtest/gtest.h>

#include "support/ConfigHomeTest.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

// Whole leading folders are dropped until the rest, counting the "..." in front, fits in 30
// characters. The 31-character path loses "/home" and comes out at 29.
TEST(AbbreviatedPathTest, KeepsTheFileNameAndTheFoldersThatFitInThirtyCharacters) {
  std::string gbkName;
  // Ten rounds give 40 bytes that are not valid UTF-8, so the name alone is over the limit.
  for (int i = 0; i < 10; ++i) gbkName += "\xB3\xCC\xD0\xF2";  // 程序 in GBK
  gbkName += ".qzc";
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"/home/ann/a.qzc", "/home/ann/a.qzc"},
      {"/home/ann/programs/abcdefg.qzc", "/home/ann/programs/abcdefg.qzc"},  // 30: whole
      {"/home/ann/programs/abcdefgh.qzc", ".../ann/programs/abcdefgh.qzc"},  // 31
      {"/home/ann/projects/machines/lathe/spindle/program.qzc", ".../lathe/spindle/program.qzc"},
      // A name longer than the label is shown whole, without its folders.
      {"/tmp/a_very_long_program_name_for_the_lathe.qzc", ".../a_very_long_program_name_for_the_lathe.qzc"},
      {"a_very_long_relative_program_name.qzc", ".../a_very_long_relative_program_name.qzc"},
      // Thirty characters in 60 bytes: whole.
      {"/home/ann/程序/车床主轴控制程序第一版本二.qzc", "/home/ann/程序/车床主轴控制程序第一版本二.qzc"},
      {"/home/ann/程序/机床/主轴/车床主轴控制程序第一版.qzc", ".../程序/机床/主轴/车床主轴控制程序第一版.qzc"},
      // A name that is not UTF-8 is cut at a folder, never inside itself.
      {"/mnt/old/" + gbkName, ".../" + gbkName},
  };
  for (const auto& c : cases) EXPECT_EQ(AbbreviatedPath(c.path), c.shown) << c.path;
}

class RecentFilesTest : public test::ConfigHomeTest {};

TEST_F(RecentFilesTest, WritesFileOneToFourInOrderAndKeepsTheOtherGroups) {
  EXPECT_EQ(ReadRecentFiles(), std::vector<std::string>{});
  std::string reason;
  // Five paths go in, but the fifth, "/e.qzc", is not stored.
  ASSERT_TRUE(WriteRecentFiles({"/a/程序.qzc", "/b.qzc", "/c d.qzc", "/d.qzc", "/e.qzc"}, &reason)) << reason;
  EXPECT_EQ(ReadFileBytes(ConfigFile()),
            "[Recent File List]\nFile1=/a/程序.qzc\nFile2=/b.qzc\nFile3=/c d.qzc\nFile4=/d.qzc\n");

  // The empty File2 is skipped without ending the list, so File3 is still read.
  WriteFileBytes(ConfigFile(), "[Ports]\nCOM1=/dev/ttyS0\n[Recent File List]\nFile1=/x.qzc\nFile2=\nFile3=/y.qzc\n");
  EXPECT_EQ(ReadRecentFiles(), (std::vector<std::string>{"/x.qzc", "/y.qzc"}));
  // Writing one path must also remove the old File2 and File3 lines, or "/y.qzc" would be listed
  // twice.
  ASSERT_TRUE(WriteRecentFiles({"/y.qzc"}, &reason)) << reason;
  EXPECT_EQ(ReadFileBytes(ConfigFile()), "[Ports]\nCOM1=/dev/ttyS0\n[Recent File List]\nFile1=/y.qzc\n");
}

}  // namespace
}  // namespace velkor

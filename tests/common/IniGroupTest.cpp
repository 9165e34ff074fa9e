// Rewriting one group of the configuration file.

#include <gtest/gtest.h>

#include "common/IniGroup.h"
#include "common/Paths.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(IniGroupTest, ReplacesItsGroupKeepsTheOthersAndAddsAMissingOne) {
  TempDir dir;
  const std::string path = dir.File("VelkorPC.conf");
  WriteFileBytes(path, "; ports\n[Ports]\nCOM1=/dev/ttyUSB0\n[Recent File List]\nFile1=/old.qzc\nFile2=/older.qzc\n[Settings]\nPreviewPages=1\n");
  std::string reason;
  ASSERT_TRUE(WriteIniGroup(path, "Recent File List", {{"File1", "/a b.qzc"}}, &reason));
  EXPECT_EQ(ReadFileBytes(path),
            "; ports\n[Ports]\nCOM1=/dev/ttyUSB0\n[Recent File List]\nFile1=/a b.qzc\n[Settings]\nPreviewPages=1\n");
  EXPECT_EQ(ReadIniValue(path, "Recent File List", "File1"), "/a b.qzc");
  EXPECT_EQ(ReadIniValue(path, "Ports", "COM1"), "/dev/ttyUSB0");

  const std::string fresh = dir.File("new.conf");
  ASSERT_TRUE(WriteIniGroup(fresh, "Recent File List", {{"File1", "/x.qzc"}, {"File2", "/y.qzc"}}, &reason));
  EXPECT_EQ(ReadFileBytes(fresh), "[Recent File List]\nFile1=/x.qzc\nFile2=/y.qzc\n");

  EXPECT_FALSE(WriteIniGroup(dir.File("none/new.conf"), "G", {}, &reason));
  EXPECT_EQ(reason, "No such file or directory");
}

}  // namespace
}  // namespace velkor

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

// The reader and the writer follow one set of rules: whatever layout a group
// line has, a write replaces that group and the next read returns the new
// value, with no second copy of the group.
TEST(IniGroupTest, ReaderAndWriterAgreeOnEveryGroupLine) {
  const struct {
    const char* what;
    std::string before;
    std::string after;  // the whole file after writing [Ports] COM1=/dev/new
    std::optional<std::string> old = "/dev/old";
  } cases[] = {
      {"plain", "[Ports]\nCOM1=/dev/old\n", "[Ports]\nCOM1=/dev/new\n"},
      {"CR in front of the group", "\r[Ports]\nCOM1=/dev/old\n", "[Ports]\nCOM1=/dev/new\n"},
      {"CR LF line ends", "[A]\r\nx=1\r\n[Ports]\r\nCOM1=/dev/old\r\n", "[A]\r\nx=1\r\n[Ports]\nCOM1=/dev/new\n"},
      {"blanks around", " \t[Ports] \f\nCOM1 = /dev/old\n", "[Ports]\nCOM1=/dev/new\n"},
      {"vertical tab in front", "\v[Ports]\nCOM1=/dev/old\n[B]\ny=2\n", "[Ports]\nCOM1=/dev/new\n[B]\ny=2\n"},
      {"group twice", "[Ports]\nCOM1=/dev/old\n[B]\ny=2\n[Ports]\nCOM2=/dev/x\n",
       "[Ports]\nCOM1=/dev/new\n[B]\ny=2\n"},
      {"a different group that starts alike", "[Ports2]\nCOM1=/dev/old\n",
       "[Ports2]\nCOM1=/dev/old\n[Ports]\nCOM1=/dev/new\n", std::nullopt},
      {"no last line break", "; note\n[Ports]\nCOM1=/dev/old", "; note\n[Ports]\nCOM1=/dev/new\n"},
  };
  TempDir dir;
  const std::string path = dir.File("VelkorPC.conf");
  for (const auto& c : cases) {
    WriteFileBytes(path, c.before);
    EXPECT_EQ(ReadIniValue(path, "Ports", "COM1"), c.old) << c.what;
    std::string reason;
    ASSERT_TRUE(WriteIniGroup(path, "Ports", {{"COM1", "/dev/new"}}, &reason)) << c.what << ": " << reason;
    EXPECT_EQ(ReadFileBytes(path), c.after) << c.what;
    EXPECT_EQ(ReadIniValue(path, "Ports", "COM1"), "/dev/new") << c.what;
  }
}

// An entry the reader would not give back as written (a path holding a line
// break could even plant a group of its own) is refused, and the file stays.
TEST(IniGroupTest, EntriesThatWouldNotReadBackAreRefused) {
  const std::pair<std::string, std::string> refused[] = {
      {"File1", "/a\n[Ports]\nCOM1=/dev/evil"},
      {"File1", "/a.qzc "},
      {"File1", " /a.qzc"},
      {"File1", "/a\r"},
      {"", "/a.qzc"},
      {"Fi=le", "/a.qzc"},
      {"[File1", "/a.qzc"},
      {" File1", "/a.qzc"},
  };
  TempDir dir;
  const std::string path = dir.File("VelkorPC.conf");
  const std::string before = "[Recent File List]\nFile1=/old.qzc\n";
  for (const auto& [key, value] : refused) {
    WriteFileBytes(path, before);
    std::string reason;
    EXPECT_FALSE(WriteIniGroup(path, "Recent File List", {{"File0", "/ok.qzc"}, {key, value}}, &reason)) << value;
    EXPECT_EQ(reason, "the entry \"" + key + "\" cannot be stored as it is");
    EXPECT_EQ(ReadFileBytes(path), before);
  }
  std::string reason;
  ASSERT_TRUE(WriteIniGroup(path, "Recent File List", {{"File1", "/a b=c [d].qzc"}}, &reason)) << reason;
  EXPECT_EQ(ReadIniValue(path, "Recent File List", "File1"), "/a b=c [d].qzc");
}

}  // namespace
}  // namespace velkor

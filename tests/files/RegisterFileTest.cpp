/*
 * Pins the exact bytes that creating and saving a register file leave on disk, and what the header
 * check and a page load read back. The tests work on real files in a temporary folder: they write
 * a starting content, call CRegisterFile and compare the whole file with text built by the
 * helpers, which do not use the code under test. Lines count by position, so many cases carry
 * wrong numbers or broken prefixes on purpose. Where the steps of a save matter, a
 * CFaultyFileSystem with no fault armed records the files created and renamed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "files/RegisterFile.h"
#include "support/FaultyFileSystem.h"
#include "RegisterFileTestUtil.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::CountLines;
using test::FullFile;
using test::HeaderLine;
using test::Named;
using test::PageOf;
using test::Prefix;
using test::ReadFileBytes;
using test::RegisterLine;
using test::RegisterLines;
using test::WriteFileBytes;
using test::Zero;

std::string Empty(int) { return ""; }
// Takes the index within the page, not the register number; expectations for a page further on
// subtract its start, as in New(k - 24).
std::string New(int i) { return "n" + std::to_string(i); }

class RegisterFileTest : public ::testing::Test {
 protected:
  // Returns the file's bytes after the save. A failed save is recorded but does not stop the test,
  // so the comparison that follows still shows what is in the file.
  std::string Save(std::int64_t pageStart, const RegisterPage& values) {
    RegisterFileResult result = m_file.SavePage(m_path, pageStart, values);
    EXPECT_TRUE(result.Ok()) << result.strFile << ": " << result.strReason;
    return ReadFileBytes(m_path);
  }

  test::TempDir m_dir;
  std::string m_path = m_dir.File("Par.dat");
  CRegisterFile m_file;
};

TEST_F(RegisterFileTest, CreateWritesTheHeaderLineAloneReplacingAnyFile) {
  // The first round starts with no file at all, the second with a full one, which must shrink to
  // the header line.
  for (const std::string& before : {std::string(), FullFile()}) {
    if (!before.empty()) WriteFileBytes(m_path, before);
    ASSERT_TRUE(m_file.Create(m_path).Ok());
    // Spelled out instead of calling HeaderLine(), so this also holds the helper to the right
    // text.
    EXPECT_EQ(ReadFileBytes(m_path), "This is Par.dat for VKR200S. By QEN.\r\n");
  }
}

TEST_F(RegisterFileTest, HasHeaderComparesTheFirstLineExactly) {
  struct Case {
    std::string content;
    HeaderStatus status;
  };
  // The line end is not part of the comparison: CRLF, a bare LF and none at all pass. One blank
  // more, a small letter, a missing full stop or an empty line in front does not. An empty file
  // counts as different, not as one that cannot be opened.
  const Case cases[] = {
      {HeaderLine(), HEADER_PRESENT},
      {HeaderLine() + RegisterLine(0, "5"), HEADER_PRESENT},
      {"This is Par.dat for VKR200S. By QEN.\n[S0000] = 5\n", HEADER_PRESENT},
      {"This is Par.dat for VKR200S. By QEN.", HEADER_PRESENT},
      {"This is Par.dat for VKR200S. By QEN. \r\n", HEADER_DIFFERENT},
      {"this is Par.dat for VKR200S. By QEN.\r\n", HEADER_DIFFERENT},
      {"This is Par.dat for VKR200S. By QEN", HEADER_DIFFERENT},
      {"\r\nThis is Par.dat for VKR200S. By QEN.\r\n", HEADER_DIFFERENT},
      {"", HEADER_DIFFERENT},
  };
  for (const Case& c : cases) {
    WriteFileBytes(m_path, c.content);
    EXPECT_EQ(m_file.HasHeader(m_path), c.status) << "content '" << c.content << "'";
  }
}

TEST_F(RegisterFileTest, HasHeaderTellsAFileThatCannotBeOpened) {
  std::string reason;
  EXPECT_EQ(m_file.HasHeader(m_dir.File("missing.dat"), &reason), HEADER_CANNOT_OPEN);
  EXPECT_EQ(reason, "No such file or directory");
  // On Linux a directory can be opened for reading without an error, so a successful open() alone
  // does not prove that there is a file to read.
  EXPECT_EQ(m_file.HasHeader(m_dir.path(), &reason), HEADER_CANNOT_OPEN);
  EXPECT_EQ(reason, "Is a directory");
}

// The first line is skipped whatever it says, and each later line belongs to the register of its
// position. Ten characters are cut from each: "[S0005] =x-5" gives "-5", and "[S0003]" has only
// seven and gives an empty text. The line marked S9999 is the seventh, so it is register 6.
TEST_F(RegisterFileTest, LoadPageDropsThePrefixAndReadsPastTheEndAsEmpty) {
  // Mixed line ends, short lines, and a file that ends inside the page.
  WriteFileBytes(m_path, "anything\n" + RegisterLine(0, "12") + RegisterLine(1, " 12", "\n") + Prefix(2) + "\r\n" +
                             "[S0003]\n" + "\n" + "[S0005] =x-5\r\n" + "[S9999] = abc" /* no line end */);
  // Filled beforehand, so a slot that the load merely skips would show up as "stale".
  RegisterPage values = PageOf([](int) { return std::string("stale"); });
  int present = -1;
  ASSERT_TRUE(m_file.LoadPage(m_path, 0, values, &present).Ok());
  RegisterPage expected = PageOf(Empty);
  expected[0] = "12";
  expected[1] = " 12";
  expected[5] = "-5";
  expected[6] = "abc";
  EXPECT_EQ(values, expected);
  // Registers 0 to 6 have a line, the empty ones included; slots 7 to 23 lie past the end and do
  // not count.
  EXPECT_EQ(present, 7);
}

TEST_F(RegisterFileTest, LoadPageReadsTheRegistersOfItsPageStart) {
  WriteFileBytes(m_path, FullFile());
  struct Case {
    std::int64_t pageStart;
    int present;
  };
  // A page may start anywhere, not just at a multiple of 24. From 4080 the file holds 4096 - 4080
  // = 16 registers, and a start right behind the last one is no error but gives 0.
  for (const Case& c : {Case{0, 24}, Case{24, 24}, Case{30, 24}, Case{4072, 24}, Case{4080, 16}, Case{4096, 0}}) {
    RegisterPage values;
    int present = -1;
    ASSERT_TRUE(m_file.LoadPage(m_path, c.pageStart, values, &present).Ok());
    EXPECT_EQ(present, c.present) << "page start " << c.pageStart;
    for (int i = 0; i < REGISTERS_PER_PAGE; ++i)
      EXPECT_EQ(values[i], i < c.present ? Named(static_cast<int>(c.pageStart) + i) : "") << c.pageStart << "+" << i;
  }
}

TEST_F(RegisterFileTest, LoadPageOfAHeaderOnlyFileGivesEmptyTexts) {
  ASSERT_TRUE(m_file.Create(m_path).Ok());
  // Zeros go in, so the empty texts expected below must come from the load. Registers the file
  // lacks read as empty, not as "0".
  RegisterPage values = PageOf(Zero);
  ASSERT_TRUE(m_file.LoadPage(m_path, 0, values).Ok());
  EXPECT_EQ(values, PageOf(Empty));
}

TEST_F(RegisterFileTest, LoadPageOfAMissingFileLeavesTheValues) {
  RegisterPage values = PageOf(Named);
  int present = -1;
  RegisterFileResult result = m_file.LoadPage(m_path, 0, values, &present);
  EXPECT_EQ(result.nStatus, REGFILE_CANNOT_OPEN);
  EXPECT_EQ(result.strFile, m_path);
  EXPECT_EQ(result.strReason, "No such file or directory");
  // A load that fails leaves both outputs alone, so the caller keeps the values it had.
  EXPECT_EQ(values, PageOf(Named));
  EXPECT_EQ(present, -1);
}

TEST_F(RegisterFileTest, SaveOnAHeaderOnlyFileWritesThePageAndFillsUpTo4095) {
  ASSERT_TRUE(m_file.Create(m_path).Ok());
  RegisterPage values = PageOf(New);
  values[3] = "";  // an empty value leaves the bare prefix, ending in a blank
  const std::string saved = Save(0, values);
  EXPECT_EQ(saved, HeaderLine() + RegisterLines(0, 2, New) + "[S0003] = \r\n" + RegisterLines(4, 23, New) +
                       RegisterLines(24, 4095, Zero));
  // The header line and 4096 register lines.
  EXPECT_EQ(CountLines(saved), 4097);
  EXPECT_EQ(test::FolderNames(m_dir.path()), std::vector<std::string>{"Par.dat"});
}

TEST_F(RegisterFileTest, SaveKeepsLinesBeforeThePageAndRenumbersLinesAfterIt) {
  // Numbers before the page stay as they are; after it they follow position.
  std::string before = HeaderLine() + RegisterLines(0, 2, Named) + "[S7777] = val3\r\n" + RegisterLines(4, 49, Named) +
                       "[S9999] = val50\n" + "[SABCD]\n" + RegisterLines(52, 4095, Named, "\n");
  WriteFileBytes(m_path, before);
  const std::string saved = Save(24, PageOf(New));
  EXPECT_EQ(saved, HeaderLine() + RegisterLines(0, 2, Named) + "[S7777] = val3\r\n" + RegisterLines(4, 23, Named) +
                       RegisterLine(24, "n0") + RegisterLine(25, "n1") + RegisterLines(26, 47, [](int k) {
                         return New(k - 24);
                       }) + RegisterLines(48, 50, Named) + "[S0051]\r\n" + RegisterLines(52, 4095, Named));
}

// Registers the file lacks below the page get empty values in the normal
// register-line form, so a later save of an earlier page can renumber them.
TEST_F(RegisterFileTest, SaveBeyondTheFileWritesEmptyRegisterLinesBeforeThePage) {
  ASSERT_TRUE(m_file.Create(m_path).Ok());
  // Three kinds of line come out: registers 0 to 47 were skipped and are empty, 48 to 71 hold the
  // page, and only those behind it get the fill-up "0".
  EXPECT_EQ(Save(48, PageOf(New)),
            HeaderLine() + RegisterLines(0, 47, Empty) + RegisterLines(48, 71, [](int k) { return New(k - 48); }) +
                RegisterLines(72, 4095, Zero));
}

TEST_F(RegisterFileTest, SavePastRegister4095CopiesTheFileAndAddsNoFillUp) {
  WriteFileBytes(m_path, FullFile());
  // The page starts eight registers past the end, so 4096 to 4103 become empty lines. It ends at
  // 4127, beyond the last register the fill-up reaches.
  const std::string saved = Save(4104, PageOf(New));
  EXPECT_EQ(saved, FullFile() + RegisterLines(4096, 4103, Empty) +
                       RegisterLines(4104, 4127, [](int k) { return New(k - 4104); }));
  EXPECT_EQ(CountLines(saved), 1 + 4128);
}

TEST_F(RegisterFileTest, SaveOfAnEmptyFileStartsWithTheHeaderAndKeepsAnyOtherFirstLine) {
  struct Case {
    std::string before;
    std::string firstLine;
  };
  // Only a file without any first line gets the header. A save does not check the line that is
  // there: an empty one or "my notes" is kept, and just its line end becomes CRLF.
  const Case cases[] = {{"", HeaderLine()}, {"\r\n", "\r\n"}, {"my notes\n", "my notes\r\n"}};
  for (const Case& c : cases) {
    WriteFileBytes(m_path, c.before);
    EXPECT_EQ(Save(0, PageOf(New)), c.firstLine + RegisterLines(0, 23, New) + RegisterLines(24, 4095, Zero));
  }
}

// The temporary is a hidden file of our own making, created exclusively: a
// ".bak" of that name (here a link planted to another file) is never used.
TEST_F(RegisterFileTest, SaveGoesThroughAHiddenTemporaryAndLeavesABakFileAlone) {
  test::CFaultyFileSystem fileSystem;
  const std::string path = m_dir.File("a.dat");
  const std::string victim = m_dir.File("victim");
  WriteFileBytes(path, HeaderLine());
  WriteFileBytes(victim, "not yours");
  // A save that wrote to the ".bak" name would follow this link and overwrite the victim.
  ASSERT_EQ(symlink(victim.c_str(), (path + ".bak").c_str()), 0);
  ASSERT_TRUE(CRegisterFile(fileSystem).SavePage(path, 0, PageOf(New)).Ok());
  const std::string temporaryStem = m_dir.File(".a.dat.velkor-" + std::to_string(getpid()) + "-");
  ASSERT_EQ(fileSystem.created.size(), 1u);
  EXPECT_EQ(fileSystem.created[0].substr(0, temporaryStem.size()), temporaryStem);
  // The stem holds the file name and the process id; six more characters complete the name.
  EXPECT_EQ(fileSystem.created[0].size(), temporaryStem.size() + 6);
  ASSERT_EQ(fileSystem.renamed.size(), 1u);
  // The temporary lies in the folder of the register file, so a rename can put it in place in one
  // step.
  EXPECT_EQ(fileSystem.renamed[0], std::make_pair(fileSystem.created[0], path));
  EXPECT_EQ(test::FolderNames(m_dir.path()), (std::vector<std::string>{"a.dat", "a.dat.bak", "victim"}));
  EXPECT_EQ(ReadFileBytes(victim), "not yours");
  EXPECT_EQ(fileSystem.nOpenFiles, 0);
  EXPECT_EQ(ReadFileBytes(path), HeaderLine() + RegisterLines(0, 23, New) + RegisterLines(24, 4095, Zero));
}

TEST_F(RegisterFileTest, ValueTextsSurviveSaveAndLoadByteForByte) {
  // Texts that look like a prefix or hold " = " are harmless because loading cuts a fixed ten
  // characters and does not search for a separator. Blanks at either end, numbers beyond 32 bits
  // and bytes above 0x7F have to come back as they went in.
  const RegisterPage values = {"-5",  "+7",        "  12",    "abc",     "",          " ",         "1a2",     "123456789",
                               "-0",  "\t3",       "0x1F",    "1e5",     "[S0000]",   "a = b",     "\xd6\xd0", "\x81\x61",
                               "-2147483649", "12 ", "  ", "+", "-", "9", "00042", "S0001"};
  ASSERT_TRUE(m_file.Create(m_path).Ok());
  // All three saves go to the same file, the last of them past register 4095.
  for (std::int64_t pageStart : {0, 24, 4104}) {
    Save(pageStart, values);
    RegisterPage loaded;
    ASSERT_TRUE(m_file.LoadPage(m_path, pageStart, loaded).Ok());
    EXPECT_EQ(loaded, values) << "page start " << pageStart;
  }
}

TEST_F(RegisterFileTest, SaveKeepsTheFilePermissions) {
  WriteFileBytes(m_path, HeaderLine());
  // 0640 is neither 0600 nor 0644, the modes a new file commonly gets, so it can only have been
  // taken over from the old file.
  ASSERT_EQ(chmod(m_path.c_str(), 0640), 0);
  Save(0, PageOf(New));
  struct stat info {};
  ASSERT_EQ(stat(m_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(RegisterFileTest, NegativePageStartIsRefusedWithoutTouchingTheFile) {
  WriteFileBytes(m_path, HeaderLine());
  RegisterPage values = PageOf(Named);
  // A whole page below zero is refused here, and a start of just -1 in the save below.
  EXPECT_EQ(m_file.LoadPage(m_path, -24, values).nStatus, REGFILE_BAD_PAGE_START);
  EXPECT_EQ(values, PageOf(Named));
  EXPECT_EQ(m_file.SavePage(m_path, -1, PageOf(New)).nStatus, REGFILE_BAD_PAGE_START);
  EXPECT_EQ(ReadFileBytes(m_path), HeaderLine());
  EXPECT_EQ(test::FolderNames(m_dir.path()), std::vector<std::string>{"Par.dat"});
}

// Longer numbers keep their first four digits: 10000 gives "1000", where the test helper's
// remainder would give "0000", so the helper matches only up to 9999. 4294967296 is 2^32 and would
// become "0000" if the number were cut to 32 bits.
TEST(RegisterNumberDigitsTest, FourDigitsOrTheFirstFourOfLongerNumbers) {
  struct Case {
    std::int64_t number;
    const char* digits;
  };
  for (const Case& c : {Case{0, "0000"}, Case{7, "0007"}, Case{123, "0123"}, Case{4095, "4095"},
                        Case{9999, "9999"}, Case{10000, "1000"}, Case{12345, "1234"}, Case{4294967296, "4294"}})
    EXPECT_EQ(RegisterNumberDigits(c.number), c.digits) << c.number;
}

}  // namespace
}  // namespace velkor

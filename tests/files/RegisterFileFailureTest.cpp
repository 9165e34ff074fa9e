// Every way a save or a create can fail: the register file must keep its
// exact bytes, no temporary file may be left and no file may stay open.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <string>

#include "support/FaultyFileSystem.h"
#include "RegisterFileTestUtil.h"
#include "files/RegisterFile.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::CFaultyFileSystem;
using test::FileExists;
using test::FullFile;
using test::HeaderLine;
using test::Named;
using test::PageOf;
using test::ReadFileBytes;
using test::RegisterLines;
using test::WriteFileBytes;

// Members are built in the order they are declared, so m_dir must stand before m_path, and
// m_fileSystem before m_file, which is constructed with it.
class RegisterFileFailureTest : public ::testing::Test {
 protected:
  // The starting file is written by the helper without m_fileSystem, so a fault armed later can
  // hit only the call under test.
  void SetUp() override { WriteFileBytes(m_path, m_strBefore); }

  // Compares with m_strBefore, so a test that puts other bytes into the file must store them there
  // first. The exact folder listing fails on a leftover temporary, and the open count fails on a
  // file not closed on an error path.
  void ExpectUntouched() {
    EXPECT_EQ(ReadFileBytes(m_path), m_strBefore);
    EXPECT_EQ(test::FolderNames(m_dir.path()), std::vector<std::string>{"a.dat"});
    EXPECT_EQ(m_fileSystem.nOpenFiles, 0);
  }

  test::TempDir m_dir;
  std::string m_path = m_dir.File("a.dat");
  // 76752 bytes: 38 for the header line and 76714 for the 4096 register lines. The byte limits in
  // the fault table are chosen against this size.
  std::string m_strBefore = FullFile();
  CFaultyFileSystem m_fileSystem;
  CRegisterFile m_file{m_fileSystem};
};

// One way for a save to fail: arm sets the fault, and status and reason are what SavePage has to
// report for it. The name becomes part of the test's name.
struct SaveFault {
  const char* name;
  std::function<void(CFaultyFileSystem&)> arm;
  RegisterFileStatus status;
  const char* reason;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }

class SaveFaultTest : public RegisterFileFailureTest, public ::testing::WithParamInterface<SaveFault> {};

// GoogleTest builds a new fixture for each table entry, so a fault armed for one entry cannot leak
// into the next.
TEST_P(SaveFaultTest, LeavesTheRegisterFileAsItWas) {
  const SaveFault& fault = GetParam();
  fault.arm(m_fileSystem);
  // New values as long as the old ones: the new file has the old one's size.
  RegisterFileResult result = m_file.SavePage(m_path, 24, PageOf([](int i) { return "new" + std::to_string(24 + i); }));
  EXPECT_EQ(result.nStatus, fault.status);
  // The result names the register file even when the step that failed worked on the temporary one.
  EXPECT_EQ(result.strFile, m_path);
  EXPECT_EQ(result.strReason, fault.reason);
  ExpectUntouched();
}

// An entry that sets only writeLimit expects the disk-full text. Limit 70000 falls in the line of
// register 3740, far behind the page at registers 24 to 47, and size minus one loses just the last
// byte. Read limit 100 ends within the line of register 3, before that page. A failing close
// counts as a failed write, because a file system may report lost data only then.
const SaveFault SAVE_FAULTS[] = {
    {"TempFileCannotBeCreated", [](CFaultyFileSystem& fs) { fs.nCreateError = EACCES; }, REGFILE_CANNOT_CREATE,
     "Permission denied"},
    {"DiskFullAtOnce", [](CFaultyFileSystem& fs) { fs.writeLimit = 0; }, REGFILE_WRITE_FAILED,
     "No space left on device"},
    {"DiskFullInTheSecondBuffer", [](CFaultyFileSystem& fs) { fs.writeLimit = 70000; }, REGFILE_WRITE_FAILED,
     "No space left on device"},
    {"DiskFullInTheLastBytes", [](CFaultyFileSystem& fs) { fs.writeLimit = FullFile().size() - 1; },
     REGFILE_WRITE_FAILED, "No space left on device"},
    {"WriteErrorOnAShare", [](CFaultyFileSystem& fs) {
       // The first 100 bytes still go through, so the error meets a partly written file, and it
       // must be reported as EIO and not as a full disk.
       fs.writeLimit = 100;
       fs.nWriteError = EIO;
     },
     REGFILE_WRITE_FAILED, "Input/output error"},
    {"CloseFails", [](CFaultyFileSystem& fs) { fs.nCloseError = EDQUOT; }, REGFILE_WRITE_FAILED,
     "Disk quota exceeded"},
    {"ReadBreaksOffBeforeThePage", [](CFaultyFileSystem& fs) { fs.readLimit = 100; }, REGFILE_READ_FAILED,
     "Input/output error"},
    {"ReadBreaksOffAfterThePage", [](CFaultyFileSystem& fs) { fs.readLimit = 70000; }, REGFILE_READ_FAILED,
     "Input/output error"},
    {"RenameRefused", [](CFaultyFileSystem& fs) { fs.nRenameError = EBUSY; }, REGFILE_REPLACE_FAILED,
     "Device or resource busy"},
};

// GoogleTest accepts only unique names made of letters, digits and underscores here, so a new
// table entry needs such a name.
INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(SAVE_FAULTS),
                         [](const ::testing::TestParamInfo<SaveFault>& fault) { return fault.param.name; });

TEST_F(RegisterFileFailureTest, ARegisterFileGoneBetweenLoadAndSaveIsNotRecreated) {
  RegisterPage values;
  ASSERT_TRUE(m_file.LoadPage(m_path, 0, values).Ok());
  ASSERT_EQ(unlink(m_path.c_str()), 0);
  // A save copies the lines outside its page from the old file, so without that file it has to
  // fail.
  RegisterFileResult result = m_file.SavePage(m_path, 0, values);
  EXPECT_EQ(result.nStatus, REGFILE_CANNOT_OPEN);
  EXPECT_EQ(result.strFile, m_path);
  EXPECT_EQ(result.strReason, "No such file or directory");
  EXPECT_TRUE(test::FolderNames(m_dir.path()).empty());
  // An empty list shows that the save gave up before it made a temporary, not that it made one and
  // cleaned up.
  EXPECT_TRUE(m_fileSystem.created.empty());
}

// A line after the page too short to carry its register number becomes an
// empty register line of its number; a longer one is renumbered as it is.
TEST_F(RegisterFileFailureTest, ALineAfterThePageTooShortForItsNumberBecomesAnEmptyRegisterLine) {
  struct Case {
    std::string shortLine;  // stands for register 30
    std::string savedLine;
  };
  // The number takes characters 2 to 5 of a line. "[S003" has five characters and cannot hold it,
  // so the whole prefix is written; "[S0030" has exactly six and gets its digits overwritten, with
  // no "] = " added. "xyz123" shows that the other characters stay: "xy" and then "0030".
  const Case cases[] = {{"", "[S0030] = "}, {"[S0", "[S0030] = "}, {"[S003", "[S0030] = "}, {"[S0030", "[S0030"},
                        {"xyz123", "xy0030"}};
  for (const Case& c : cases) {
    // The short line takes the place of register 30, behind the saved page 0 to 23. With all 4096
    // lines there, no fill-up blurs the comparison.
    WriteFileBytes(m_path, HeaderLine() + RegisterLines(0, 29, Named) + c.shortLine + "\r\n" + RegisterLines(31, 4095, Named));
    RegisterFileResult result = m_file.SavePage(m_path, 0, PageOf(Named));
    EXPECT_TRUE(result.Ok()) << "line '" << c.shortLine << "': " << result.strReason;
    EXPECT_EQ(ReadFileBytes(m_path),
              HeaderLine() + RegisterLines(0, 29, Named) + c.savedLine + "\r\n" + RegisterLines(31, 4095, Named))
        << "line '" << c.shortLine << "'";
  }
}

// Every register of a file that has the header can be set, in any order:
// a save far into a new file no longer blocks the saves of earlier pages.
TEST_F(RegisterFileFailureTest, EveryPageCanBeSavedAfterASaveFarIntoANewFile) {
  ASSERT_TRUE(m_file.Create(m_path).Ok());
  // This leaves registers 0 to 95 empty, values in 96 to 119 and "0" from 120 on. The loop then
  // fills the four pages below, out of order.
  ASSERT_TRUE(m_file.SavePage(m_path, 96, PageOf(Named)).Ok());
  for (std::int64_t pageStart : {0, 48, 24, 72}) {
    RegisterFileResult result = m_file.SavePage(m_path, pageStart, PageOf(Named));
    EXPECT_TRUE(result.Ok()) << pageStart << ": " << result.strReason;
  }
  // PageOf numbers its values from 0 on every page, so register 50 holds "val2" (50 % 24).
  // Registers from 120 on keep the fill-up zero.
  const auto valueOf = [](int k) { return k < 120 ? Named(k % 24) : std::string("0"); };
  EXPECT_EQ(ReadFileBytes(m_path), HeaderLine() + RegisterLines(0, 4095, valueOf));
}

// A set checks the header on the very file it rewrites, under the lock: a
// file swapped in after an earlier check is not turned into a register file.
TEST_F(RegisterFileFailureTest, AnUpdateThatNeedsTheHeaderLeavesAForeignFileAlone) {
  PageChanges changes;
  changes[1] = "5";
  // An empty file is refused too, although SavePage would start one with the header. The second
  // text has valid register lines, so only its first line can give it away.
  for (const std::string& foreign : {std::string(), std::string("my notes\r\n") + RegisterLines(0, 10, Named)}) {
    // ExpectUntouched compares with this member, so it has to follow each new content.
    m_strBefore = foreign;
    WriteFileBytes(m_path, m_strBefore);
    RegisterFileResult result = m_file.UpdatePage(m_path, 0, changes, true);
    EXPECT_EQ(result.nStatus, REGFILE_NOT_REGISTER_FILE);
    EXPECT_EQ(result.strFile, m_path);
    ExpectUntouched();
  }
  m_strBefore = FullFile();
  WriteFileBytes(m_path, m_strBefore);
  // The same call passes once the header is there, so the refusals above came from the first line
  // and not from the changes.
  ASSERT_TRUE(m_file.UpdatePage(m_path, 0, changes, true).Ok());
  EXPECT_EQ(ReadFileBytes(m_path), HeaderLine() + RegisterLines(0, 4095, [](int k) {
                                     return k == 1 ? std::string("5") : Named(k);
                                   }));
}

TEST_F(RegisterFileFailureTest, CreateReportsAFileThatCannotBeMadeOrWritten) {
  struct Case {
    std::function<void(CFaultyFileSystem&)> arm;
    std::string path;
    RegisterFileStatus status;
    const char* reason;
  };
  // The second case arms nothing: the missing folder itself makes the create fail. In the third,
  // ten bytes are fewer than the 38 of the header line.
  const Case cases[] = {
      {[](CFaultyFileSystem& fs) { fs.nCreateError = EROFS; }, m_dir.File("new.dat"), REGFILE_CANNOT_CREATE,
       "Read-only file system"},
      {[](CFaultyFileSystem&) {}, m_dir.File("no/such/folder.dat"), REGFILE_CANNOT_CREATE,
       "No such file or directory"},
      {[](CFaultyFileSystem& fs) { fs.writeLimit = 10; }, m_dir.File("new.dat"), REGFILE_WRITE_FAILED,
       "No space left on device"},
  };
  for (const Case& c : cases) {
    // A new file system for each case, so that the fault of the case before is no longer armed.
    CFaultyFileSystem fileSystem;
    c.arm(fileSystem);
    RegisterFileResult result = CRegisterFile(fileSystem).Create(c.path);
    EXPECT_EQ(result.nStatus, c.status) << c.reason;
    EXPECT_EQ(result.strFile, c.path);
    EXPECT_EQ(result.strReason, c.reason);
    EXPECT_EQ(fileSystem.nOpenFiles, 0);
  }
}

// The real thing, where the permissions are enforced (not for root).
TEST_F(RegisterFileFailureTest, ReadOnlyFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  CRegisterFile file;
  // Without write permission on the folder no temporary can be made in it, even though a.dat
  // itself stays writable.
  ASSERT_EQ(chmod(m_dir.path().c_str(), 0555), 0);
  RegisterFileResult save = file.SavePage(m_path, 0, PageOf(Named));
  RegisterFileResult create = file.Create(m_dir.File("new.dat"));
  // Restored before the checks, so that the folder can be emptied again whatever they find.
  chmod(m_dir.path().c_str(), 0755);
  EXPECT_EQ(save.nStatus, REGFILE_CANNOT_CREATE);
  EXPECT_EQ(save.strFile, m_path);
  EXPECT_EQ(save.strReason, "Permission denied");
  EXPECT_EQ(create.nStatus, REGFILE_CANNOT_CREATE);
  EXPECT_EQ(create.strReason, "Permission denied");
  EXPECT_FALSE(FileExists(m_dir.File("new.dat")));
  ExpectUntouched();
}

}  // namespace
}  // namespace velkor

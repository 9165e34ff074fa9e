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

class RegisterFileFailureTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(m_path, m_strBefore); }

  void ExpectUntouched() {
    EXPECT_EQ(ReadFileBytes(m_path), m_strBefore);
    EXPECT_FALSE(FileExists(m_tempPath));
    EXPECT_EQ(m_fileSystem.nOpenFiles, 0);
  }

  test::TempDir m_dir;
  std::string m_path = m_dir.File("a.dat");
  std::string m_tempPath = m_dir.File("a.dat.bak");
  std::string m_strBefore = FullFile();
  CFaultyFileSystem m_fileSystem;
  CRegisterFile m_file{m_fileSystem};
};

struct SaveFault {
  const char* name;
  std::function<void(CFaultyFileSystem&)> arm;
  RegisterFileStatus status;
  bool bNamesTempFile;  // else the register file
  const char* reason;
};

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }

class SaveFaultTest : public RegisterFileFailureTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFaultTest, LeavesTheRegisterFileAsItWas) {
  const SaveFault& fault = GetParam();
  fault.arm(m_fileSystem);
  // New values as long as the old ones: the new file has the old one's size.
  RegisterFileResult result = m_file.SavePage(m_path, 24, PageOf([](int i) { return "new" + std::to_string(24 + i); }));
  EXPECT_EQ(result.nStatus, fault.status);
  EXPECT_EQ(result.strFile, fault.bNamesTempFile ? m_tempPath : m_path);
  EXPECT_EQ(result.strReason, fault.reason);
  ExpectUntouched();
}

const SaveFault SAVE_FAULTS[] = {
    {"TempFileCannotBeCreated", [](CFaultyFileSystem& fs) { fs.nCreateError = EACCES; }, REGFILE_CANNOT_CREATE, true,
     "Permission denied"},
    {"DiskFullAtOnce", [](CFaultyFileSystem& fs) { fs.writeLimit = 0; }, REGFILE_WRITE_FAILED, true,
     "No space left on device"},
    {"DiskFullInTheSecondBuffer", [](CFaultyFileSystem& fs) { fs.writeLimit = 70000; }, REGFILE_WRITE_FAILED, true,
     "No space left on device"},
    {"DiskFullInTheLastBytes", [](CFaultyFileSystem& fs) { fs.writeLimit = FullFile().size() - 1; },
     REGFILE_WRITE_FAILED, true, "No space left on device"},
    {"WriteErrorOnAShare", [](CFaultyFileSystem& fs) {
       fs.writeLimit = 100;
       fs.nWriteError = EIO;
     },
     REGFILE_WRITE_FAILED, true, "Input/output error"},
    {"CloseFails", [](CFaultyFileSystem& fs) { fs.nCloseError = EDQUOT; }, REGFILE_WRITE_FAILED, true,
     "Disk quota exceeded"},
    {"ReadBreaksOffBeforeThePage", [](CFaultyFileSystem& fs) { fs.readLimit = 100; }, REGFILE_READ_FAILED, false,
     "Input/output error"},
    {"ReadBreaksOffAfterThePage", [](CFaultyFileSystem& fs) { fs.readLimit = 70000; }, REGFILE_READ_FAILED, false,
     "Input/output error"},
    {"RenameRefused", [](CFaultyFileSystem& fs) { fs.nRenameError = EBUSY; }, REGFILE_REPLACE_FAILED, false,
     "Device or resource busy"},
};

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(SAVE_FAULTS),
                         [](const ::testing::TestParamInfo<SaveFault>& fault) { return fault.param.name; });

TEST_F(RegisterFileFailureTest, ARegisterFileGoneBetweenLoadAndSaveIsNotRecreated) {
  RegisterPage values;
  ASSERT_TRUE(m_file.LoadPage(m_path, 0, values).Ok());
  ASSERT_EQ(unlink(m_path.c_str()), 0);
  RegisterFileResult result = m_file.SavePage(m_path, 0, values);
  EXPECT_EQ(result.nStatus, REGFILE_CANNOT_OPEN);
  EXPECT_EQ(result.strFile, m_path);
  EXPECT_EQ(result.strReason, "No such file or directory");
  EXPECT_FALSE(FileExists(m_path));
  EXPECT_FALSE(FileExists(m_tempPath));
  EXPECT_TRUE(m_fileSystem.created.empty());
}

TEST_F(RegisterFileFailureTest, ALineAfterThePageTooShortForItsNumberAbandonsTheSave) {
  struct Case {
    std::string shortLine;  // stands for register 30
    bool bSaved;
  };
  const Case cases[] = {{"", false}, {"[S0", false}, {"[S003", false}, {"[S0030", true}};
  for (const Case& c : cases) {
    m_strBefore = HeaderLine() + RegisterLines(0, 29, Named) + c.shortLine + "\r\n" + RegisterLines(31, 4095, Named);
    WriteFileBytes(m_path, m_strBefore);
    RegisterFileResult result = m_file.SavePage(m_path, 0, PageOf(Named));
    EXPECT_EQ(result.Ok(), c.bSaved) << "line '" << c.shortLine << "'";
    if (c.bSaved) continue;
    EXPECT_EQ(result.nStatus, REGFILE_SHORT_LINE);
    EXPECT_EQ(result.strFile, m_path);
    EXPECT_EQ(result.strReason, "line 32 is too short to carry its register number");
    ExpectUntouched();
  }
}

// How such a line comes about: a save far into a new file leaves empty lines
// below its page, and a later save of an earlier page meets them.
TEST_F(RegisterFileFailureTest, AnEarlierPageAfterASaveFarIntoANewFileIsRefused) {
  ASSERT_TRUE(m_file.Create(m_path).Ok());
  ASSERT_TRUE(m_file.SavePage(m_path, 48, PageOf(Named)).Ok());
  m_strBefore = ReadFileBytes(m_path);
  RegisterFileResult result = m_file.SavePage(m_path, 0, PageOf(Named));
  EXPECT_EQ(result.nStatus, REGFILE_SHORT_LINE);
  EXPECT_EQ(result.strReason, "line 26 is too short to carry its register number");
  ExpectUntouched();
}

TEST_F(RegisterFileFailureTest, CreateReportsAFileThatCannotBeMadeOrWritten) {
  struct Case {
    std::function<void(CFaultyFileSystem&)> arm;
    std::string path;
    RegisterFileStatus status;
    const char* reason;
  };
  const Case cases[] = {
      {[](CFaultyFileSystem& fs) { fs.nCreateError = EROFS; }, m_dir.File("new.dat"), REGFILE_CANNOT_CREATE,
       "Read-only file system"},
      {[](CFaultyFileSystem&) {}, m_dir.File("no/such/folder.dat"), REGFILE_CANNOT_CREATE,
       "No such file or directory"},
      {[](CFaultyFileSystem& fs) { fs.writeLimit = 10; }, m_dir.File("new.dat"), REGFILE_WRITE_FAILED,
       "No space left on device"},
  };
  for (const Case& c : cases) {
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
  ASSERT_EQ(chmod(m_dir.path().c_str(), 0555), 0);
  RegisterFileResult save = file.SavePage(m_path, 0, PageOf(Named));
  RegisterFileResult create = file.Create(m_dir.File("new.dat"));
  chmod(m_dir.path().c_str(), 0755);
  EXPECT_EQ(save.nStatus, REGFILE_CANNOT_CREATE);
  EXPECT_EQ(save.strFile, m_tempPath);
  EXPECT_EQ(save.strReason, "Permission denied");
  EXPECT_EQ(create.nStatus, REGFILE_CANNOT_CREATE);
  EXPECT_EQ(create.strReason, "Permission denied");
  EXPECT_FALSE(FileExists(m_dir.File("new.dat")));
  ExpectUntouched();
}

}  // namespace
}  // namespace velkor

// Every file the program writes, through the one replacement under the
// file-system seam: what a failure at each step leaves on the disk (exactly
// the old bytes, no temporary), what happens to a target that is not a
// regular file, a link, a hard link, a file of another user. The faults are
// injected through the seam, so all of this runs as root too.

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/EditorText.h"
#include "common/IniGroup.h"
#include "common/Png.h"
#include "common/SafeReplace.h"
#include "compiler/Translate.h"
#include "files/CharTable.h"
#include "files/RegisterFile.h"
#include "files/ScreenData.h"
#include "sim/SimStore.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::CFaultyFileSystem;
using test::FolderNames;
using test::ReadFileBytes;
using test::WriteFileBytes;

constexpr const char* OLD_BYTES = "the old contents\r\n";

struct Writer {
  const char* name;
  const char* fileName;  // in the test folder
  // True when the writer reports success.
  std::function<bool(IFileSystem&, const std::string& folder, const std::string& path)> write;
  bool bFollowsLinks;  // a file the user named; else a file of our own folder
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

bool StoreReportsNothing(IFileSystem& fileSystem, const std::string& folder) {
  std::FILE* errors = std::tmpfile();
  sim::CSimFolderStore(folder, errors, fileSystem).StoreProgram(1, sim::Bytes(16, 0x5A));
  const bool quiet = std::ftell(errors) == 0;
  std::fclose(errors);
  return quiet;
}

const Writer WRITERS[] = {
    {"ObjectFile", "p.qzo",
     [](IFileSystem& fs, const std::string&, const std::string& path) {
       return CompileProgram("END\r\n", path, nullptr, fs).result == RESULT_END;
     },
     true},
    {"RegisterFileSave", "p.dat",
     [](IFileSystem& fs, const std::string&, const std::string& path) {
       return CRegisterFile(fs).SavePage(path, 0, RegisterPage{}).Ok();
     },
     true},
    {"RegisterFileCreate", "n.dat",
     [](IFileSystem& fs, const std::string&, const std::string& path) { return CRegisterFile(fs).Create(path).Ok(); },
     true},
    {"CharacterTable", "t.qzm",
     [](IFileSystem& fs, const std::string&, const std::string& path) { return CCharTable(fs).Save(path) == 0; }, true},
    {"ScreenDataFile", "dat01.dat",
     [](IFileSystem& fs, const std::string&, const std::string& path) {
       std::string message;
       return WriteScreenDataFile(path, ScreenData{}, &message, fs);
     },
     false},
    {"EditorSave", "p.qzc",
     [](IFileSystem& fs, const std::string&, const std::string& path) {
       return SaveProgramFile(path, "END\n", fs).status == SAVE_OK;
     },
     true},
    {"Configuration", "VelkorPC.conf",
     [](IFileSystem& fs, const std::string&, const std::string& path) {
       std::string reason;
       return WriteIniGroup(path, "Ports", {{"COM1", "/dev/ttyUSB0"}}, &reason, fs);
     },
     true},
    {"SimulatorStore", "program-001.bin",
     [](IFileSystem& fs, const std::string& folder, const std::string&) { return StoreReportsNothing(fs, folder); },
     false},
    {"PreviewPicture", "p.png",
     [](IFileSystem& fs, const std::string&, const std::string& path) {
       return WriteGreyPng(path, 1, 1, {0}, nullptr, fs);
     },
     true},
};

class WritersTest : public ::testing::TestWithParam<Writer> {
 protected:
  bool Write(IFileSystem& fileSystem) { return GetParam().write(fileSystem, m_dir.path(), m_path); }
  bool Write() { return Write(PosixFileSystem()); }

  test::TempDir m_dir;
  std::string m_path = m_dir.File(GetParam().fileName);
};

struct Fault {
  const char* name;
  std::function<void(CFaultyFileSystem&)> arm;
};

const Fault FAULTS[] = {
    {"ReadOnlyFolder", [](CFaultyFileSystem& fs) { fs.nCreateError = EACCES; }},
    {"DiskFullAtOnce", [](CFaultyFileSystem& fs) { fs.writeLimit = 0; }},
    {"ShortWrite", [](CFaultyFileSystem& fs) { fs.writeLimit = 3; }},
    {"FsyncFails", [](CFaultyFileSystem& fs) { fs.nCloseError = EIO; }},
    {"RenameRefused", [](CFaultyFileSystem& fs) { fs.nRenameError = EBUSY; }},
};

TEST_P(WritersTest, EveryFailingStepLeavesTheOldFileAndNoTemporary) {
  for (const Fault& fault : FAULTS) {
    WriteFileBytes(m_path, OLD_BYTES);
    CFaultyFileSystem fileSystem;
    fault.arm(fileSystem);
    EXPECT_FALSE(Write(fileSystem)) << fault.name;
    EXPECT_EQ(ReadFileBytes(m_path), OLD_BYTES) << fault.name;
    EXPECT_EQ(FolderNames(m_dir.path()), std::vector<std::string>{GetParam().fileName}) << fault.name;
    EXPECT_EQ(fileSystem.nOpenFiles, 0) << fault.name;
  }
}

TEST_P(WritersTest, ASuccessfulWriteLeavesOnlyTheNewFile) {
  WriteFileBytes(m_path, OLD_BYTES);
  ASSERT_EQ(chmod(m_path.c_str(), 0640), 0);
  ASSERT_TRUE(Write());
  EXPECT_NE(ReadFileBytes(m_path), OLD_BYTES);
  EXPECT_EQ(FolderNames(m_dir.path()), std::vector<std::string>{GetParam().fileName});
  struct stat info {};
  ASSERT_EQ(stat(m_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A device, FIFO, socket or folder at the target's name is refused, and is
// still there afterwards, the same thing it was.
TEST_P(WritersTest, ATargetThatIsNotARegularFileIsRefusedAndKept) {
  const std::vector<std::pair<const char*, std::function<int(const std::string&)>>> makers = {
      {"fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0644); }},
      {"folder", [](const std::string& path) { return mkdir(path.c_str(), 0755); }},
      {"socket",
       [](const std::string& path) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         path.copy(address.sun_path, sizeof address.sun_path - 1);
         const int result = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
         close(fd);
         return result;
       }},
      // The very device of `velkor screen convert good.bmp /dev/null` as root.
      {"device", [](const std::string& path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)); }},
  };
  for (const auto& [kind, make] : makers) {
    if (make(m_path) != 0) {
      EXPECT_STREQ(kind, "device") << "cannot make a " << kind;  // only root makes devices
      continue;
    }
    struct stat before {};
    ASSERT_EQ(lstat(m_path.c_str(), &before), 0);
    EXPECT_FALSE(Write()) << kind;
    struct stat after {};
    ASSERT_EQ(lstat(m_path.c_str(), &after), 0) << kind;
    EXPECT_EQ(after.st_ino, before.st_ino) << kind;
    EXPECT_EQ(after.st_mode, before.st_mode) << kind;
    EXPECT_EQ(FolderNames(m_dir.path()), std::vector<std::string>{GetParam().fileName}) << kind;
    (S_ISDIR(before.st_mode) ? rmdir(m_path.c_str()) : unlink(m_path.c_str()));
  }
}

// A file the user named is updated through its link; a file of our own
// folder never follows a link planted at its name.
TEST_P(WritersTest, ASymbolicLinkIsFollowedOnlyForAFileTheUserNamed) {
  const std::string elsewhere = m_dir.File("elsewhere");
  WriteFileBytes(elsewhere, OLD_BYTES);
  ASSERT_EQ(symlink("elsewhere", m_path.c_str()), 0);
  ASSERT_TRUE(Write());
  struct stat info {};
  ASSERT_EQ(lstat(m_path.c_str(), &info), 0);
  EXPECT_EQ(S_ISLNK(info.st_mode), GetParam().bFollowsLinks);
  EXPECT_EQ(ReadFileBytes(elsewhere) != OLD_BYTES, GetParam().bFollowsLinks);
  EXPECT_EQ(FolderNames(m_dir.path()).size(), 2u);
}

TEST_P(WritersTest, AHardLinkedFileIsUpdatedUnderEveryName) {
  const std::string other = m_dir.File("other");
  WriteFileBytes(m_path, OLD_BYTES);
  ASSERT_EQ(link(m_path.c_str(), other.c_str()), 0);
  ASSERT_TRUE(Write());
  EXPECT_NE(ReadFileBytes(m_path), OLD_BYTES);
  EXPECT_EQ(ReadFileBytes(other), ReadFileBytes(m_path));
  struct stat info {};
  ASSERT_EQ(stat(m_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_nlink, 2u);
  EXPECT_EQ(FolderNames(m_dir.path()).size(), 2u);
}

TEST_P(WritersTest, RootWritingAUsersFileLeavesItTheUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  constexpr uid_t USER = 65534;
  WriteFileBytes(m_path, OLD_BYTES);
  ASSERT_EQ(chown(m_path.c_str(), USER, USER), 0);
  ASSERT_TRUE(Write());
  struct stat info {};
  ASSERT_EQ(stat(m_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, USER);
  EXPECT_EQ(info.st_gid, USER);
}

// In a child that gives up root (or is no root to begin with): a read-only
// file in a writable folder is refused and keeps its bytes.
TEST_P(WritersTest, AReadOnlyFileIsRefusedToAUserWithoutPrivileges) {
  constexpr uid_t USER = 65534;
  ASSERT_EQ(chmod(m_dir.path().c_str(), 0777), 0);
  WriteFileBytes(m_path, OLD_BYTES);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(m_path.c_str(), USER, USER), 0);
  }
  ASSERT_EQ(chmod(m_path.c_str(), 0444), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(USER, USER, USER) != 0 || setresuid(USER, USER, USER) != 0))
      _exit(2);
    _exit(Write() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write went through";
  EXPECT_EQ(ReadFileBytes(m_path), OLD_BYTES);
  EXPECT_EQ(FolderNames(m_dir.path()), std::vector<std::string>{GetParam().fileName});
}

// A temporary left by a save that was killed belongs to a process that is
// gone: the next write removes it. One of a live process is left alone.
TEST_P(WritersTest, TheNextWriteRemovesTemporariesOfKilledWrites) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string prefix = TemporaryPrefix(GetParam().fileName);
  const std::string stale = prefix + std::to_string(child) + "-AbC123";
  const std::string live = prefix + std::to_string(getppid()) + "-XyZ789";
  WriteFileBytes(m_dir.File(stale), "left by a kill");
  WriteFileBytes(m_dir.File(live), "a save in progress");
  WriteFileBytes(m_path, OLD_BYTES);
  ASSERT_TRUE(Write());
  std::vector<std::string> expected = {live, GetParam().fileName};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(m_dir.path()), expected);
}

// In a sticky folder anyone may write (as /tmp), a link another user planted
// is not followed, whatever the machine's protected-symlinks setting: the
// write is refused and nothing is touched. The link's owner comes from the
// seam, so this runs as root too.
TEST_P(WritersTest, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
  ASSERT_EQ(chmod(m_dir.path().c_str(), 01777), 0);
  const std::string elsewhere = m_dir.File("elsewhere");
  WriteFileBytes(elsewhere, OLD_BYTES);
  ASSERT_EQ(symlink("elsewhere", m_path.c_str()), 0);
  CFaultyFileSystem fileSystem;
  fileSystem.owners[m_path] = 54321;  // neither this user nor the folder's owner
  EXPECT_EQ(Write(fileSystem), !GetParam().bFollowsLinks);
  EXPECT_EQ(ReadFileBytes(elsewhere), OLD_BYTES);
  struct stat info {};
  ASSERT_EQ(lstat(m_path.c_str(), &info), 0);
  EXPECT_EQ(S_ISLNK(info.st_mode), GetParam().bFollowsLinks);
  EXPECT_EQ(FolderNames(m_dir.path()).size(), 2u);
  // The folder owner's own link is followed there, as the kernel does.
  if (!GetParam().bFollowsLinks) return;
  fileSystem.owners.clear();
  EXPECT_TRUE(Write(fileSystem));
  EXPECT_NE(ReadFileBytes(elsewhere), OLD_BYTES);
}

// Any name the folder takes can be written: 255 bytes, or 85 Chinese
// characters. The temporary beside it gets a shortened name that still fits.
TEST_P(WritersTest, TheLongestNameTheFolderTakesCanBeWritten) {
  if (std::string(GetParam().name) == "SimulatorStore") GTEST_SKIP() << "it names its own files";
  std::string chinese;
  for (int i = 0; i < 85; ++i) chinese += "程";
  for (const std::string& name : {std::string(255, 'n'), chinese}) {
    const std::string path = m_dir.File(name);
    WriteFileBytes(path, OLD_BYTES);
    EXPECT_TRUE(GetParam().write(PosixFileSystem(), m_dir.path(), path)) << name;
    EXPECT_NE(ReadFileBytes(path), OLD_BYTES) << name;
    ASSERT_EQ(unlink(path.c_str()), 0);
    EXPECT_TRUE(FolderNames(m_dir.path()).empty()) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(AllWriters, WritersTest, ::testing::ValuesIn(WRITERS),
                         [](const ::testing::TestParamInfo<Writer>& writer) { return writer.param.name; });

}  // namespace
}  // namespace velkor

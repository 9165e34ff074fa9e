// `velkor regs` as a user runs it: the exit code, what it prints, and the
// bytes it leaves in the register file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RegisterFileTestUtil.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::FullFile;
using test::HeaderLine;
using test::Named;
using test::ProgramResult;
using test::ReadFileBytes;
using test::RegisterLine;
using test::RegisterLines;
using test::WriteFileBytes;
using test::Zero;

// The whole error output for a file with a wrong first line. It has no "velkor regs:" in front,
// unlike the argument errors further down.
const char* const NOT_A_REGISTER_FILE = "文件格式不正确！请确认你选择的是VKR500S寄存器文件。\n";

// What get prints for registers first .. last.
std::string Listing(int first, int last, std::string (*valueOf)(int)) {
  std::string lines;
  for (int k = first; k <= last; ++k) lines += "S" + test::RegisterNumberText(k) + "=" + valueOf(k) + "\n";
  return lines;
}

// Each test starts the real program, so argument parsing, messages and exit codes are covered
// together with the file work.
class RegsCommandTest : public ::testing::Test {
 protected:
  // The arguments come by value because "regs" is put in front of them. A program that cannot be
  // started is reported by its path, apart from any exit code. Only locals are used, so two
  // threads may call this at once.
  ProgramResult Velkor(std::vector<std::string> args) {
    const std::string program = test::VelkorPath();
    args.insert(args.begin(), "regs");
    ProgramResult run = test::RunProgram(program, args);
    EXPECT_EQ(run.spawnError, 0) << program;
    return run;
  }

  test::TempDir m_dir;
  std::string m_path = m_dir.File("Par.dat");
};

TEST_F(RegsCommandTest, NewMakesTheHeaderOnlyFileAndReplacesOneOnlyWithForce) {
  ProgramResult fresh = Velkor({"new", m_path});
  EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
  EXPECT_EQ(fresh.out + fresh.err, "");
  EXPECT_EQ(ReadFileBytes(m_path), HeaderLine());

  // A full file, so that both an unwanted replacement and an incomplete one would show in the
  // bytes.
  WriteFileBytes(m_path, FullFile());
  ProgramResult refused = Velkor({"new", m_path});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "velkor regs: " + m_path + " exists already; add --force to replace it\n");
  EXPECT_EQ(ReadFileBytes(m_path), FullFile());

  ProgramResult forced = Velkor({"new", m_path, "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(forced.out + forced.err, "");
  EXPECT_EQ(ReadFileBytes(m_path), HeaderLine());
  EXPECT_EQ(test::FolderNames(m_dir.path()), std::vector<std::string>{"Par.dat"});
}

TEST_F(RegsCommandTest, NewInAFolderThatIsNotThereFails) {
  const std::string path = m_dir.File("missing/Par.dat");
  ProgramResult run = Velkor({"new", path});
  EXPECT_EQ(run.exitCode, 2);
  // The message gives the path the user typed, not the name of a temporary file.
  EXPECT_EQ(run.err, "velkor regs: cannot create the register file: " + path + ": No such file or directory\n");
}

TEST_F(RegsCommandTest, SetWritesEachTouchedPageAndGetReadsItBack) {
  ASSERT_EQ(Velkor({"new", m_path}).exitCode, 0);
  // The assignments touch the pages starting at 0, 24 and 4080. S0 is given twice and the later 13
  // wins, S0001 is the same register as S1, and the blank in " 5x" belongs to the value.
  // "+12345678" has nine characters, the most a value may have.
  ProgramResult set = Velkor({"set", m_path, "S30=-7", "S0=12", "S0001= 5x", "S4095=+12345678", "S0=13"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.out + set.err, "");
  // Page 0 saved first on the header-only file: its other slots load empty;
  // page 24 then loads the fill-up zeros written by that save.
  std::string expected = HeaderLine() + RegisterLine(0, "13") + RegisterLine(1, " 5x") + RegisterLines(2, 23, [](int) {
                           return std::string();
                         }) + RegisterLines(24, 29, Zero) + RegisterLine(30, "-7") + RegisterLines(31, 4094, Zero) +
                         RegisterLine(4095, "+12345678") + RegisterLines(4096, 4103, [](int) { return std::string(); });
  // The last page runs from S4080 to S4103, so saving it leaves 4104 lines.
  EXPECT_EQ(ReadFileBytes(m_path), expected);

  ProgramResult get = Velkor({"get", m_path, "S0000", "3"});
  EXPECT_EQ(get.exitCode, 0) << get.err;
  EXPECT_EQ(get.out, "S0000=13\nS0001= 5x\nS0002=\n");
  // S0029 still shows the fill-up zero next to the register that was set, because a set changes
  // only the named registers of a page.
  EXPECT_EQ(Velkor({"get", m_path, "29", "2"}).out, "S0029=0\nS0030=-7\n");
  EXPECT_EQ(Velkor({"get", m_path, "S4094", "2"}).out, "S4094=0\nS4095=+12345678\n");
  // Without COUNT the listing runs to the last line in the file, which here lies past the highest
  // register one can name. With a COUNT of 0 nothing is printed and the command still succeeds.
  EXPECT_EQ(Velkor({"get", m_path, "S4095"}).out, "S4095=+12345678\nS4096=\nS4097=\nS4098=\nS4099=\nS4100=\nS4101=\nS4102=\nS4103=\n");
  EXPECT_EQ(Velkor({"get", m_path, "S4095", "0"}).out, "");
}

// The file keeps values in GBK, as the register dialog writes and reads them;
// the length counts characters, as the dialog's edits do.
TEST_F(RegsCommandTest, ChineseValuesGoIntoTheFileAsGbk) {
  ASSERT_EQ(Velkor({"new", m_path}).exitCode, 0);
  // The value for S1 has nine characters but takes 17 bytes in GBK, so a limit counted in bytes
  // would refuse it.
  ProgramResult set = Velkor({"set", m_path, "S0=中文", "S1=速度1二三四五六七"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  const std::string zhongWen = "\xD6\xD0\xCE\xC4";
  // The literal is split around the 1 because a hex escape takes in every hex digit that follows
  // it.
  const std::string nine = "\xCB\xD9\xB6\xC8" "1" "\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF";
  EXPECT_EQ(ReadFileBytes(m_path), HeaderLine() + RegisterLine(0, zhongWen) + RegisterLine(1, nine) +
                                       RegisterLines(2, 23, [](int) { return std::string(); }) +
                                       RegisterLines(24, 4095, Zero));
  // JSON output is converted back to UTF-8, while the plain listing prints the bytes as they are
  // in the file.
  EXPECT_EQ(Velkor({"get", m_path, "0", "1", "--json"}).out, "{\"S0000\": \"中文\"}\n");
}

TEST_F(RegsCommandTest, GetListsTheRegisterLinesTheFileHolds) {
  struct Case {
    std::string file;
    std::vector<std::string> range;
    std::string out;
  };
  // Registers are numbered by position, so two lines marked S0000 come out as S0000 and S0001, and
  // short or empty lines still count. Without COUNT the listing ends with the file, even if that
  // leaves nothing; with FIRST 3 and COUNT 4 it goes on to S0006 with empty values. The last case
  // crosses from one page into the next.
  const Case cases[] = {
      {HeaderLine(), {}, ""},
      {HeaderLine() + "[S0000] = 1\n[S0000] = 2\r\nshort\n\n[S0000] = \xd6\xd0", {}, "S0000=1\nS0001=2\nS0002=\nS0003=\nS0004=\xd6\xd0\n"},
      {HeaderLine() + RegisterLines(0, 4, Named), {"S3"}, "S0003=val3\nS0004=val4\n"},
      {HeaderLine() + RegisterLines(0, 4, Named), {"S5"}, ""},
      {HeaderLine() + RegisterLines(0, 4, Named), {"3", "4"}, "S0003=val3\nS0004=val4\nS0005=\nS0006=\n"},
      {HeaderLine() + RegisterLines(0, 47, Named), {"20"}, Listing(20, 47, Named)},
  };
  for (const Case& c : cases) {
    WriteFileBytes(m_path, c.file);
    std::vector<std::string> args = {"get", m_path};
    args.insert(args.end(), c.range.begin(), c.range.end());
    ProgramResult run = Velkor(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(RegsCommandTest, AFileWithoutTheHeaderIsRefused) {
  // One blank behind the full stop is the only flaw, and it is enough to refuse the file.
  const std::string before = "This is Par.dat for VKR200S. By QEN. \r\n" + RegisterLines(0, 4095, Named);
  WriteFileBytes(m_path, before);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"get", m_path}, std::vector<std::string>{"set", m_path, "S0=1"}}) {
    ProgramResult run = Velkor(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, NOT_A_REGISTER_FILE);
  }
  EXPECT_EQ(ReadFileBytes(m_path), before);
  EXPECT_EQ(test::FolderNames(m_dir.path()), std::vector<std::string>{"Par.dat"});
}

TEST_F(RegsCommandTest, BadArgumentsChangeNothing) {
  WriteFileBytes(m_path, FullFile());
  struct Case {
    std::vector<std::string> args;
    std::string firstErrorLine;
  };
  // Ten characters are one too many, in ASCII and in Chinese alike. The Hangul letter has no GBK
  // code, and a raw GBK byte pair is refused because arguments are read as UTF-8. An assignment
  // needs the capital S, while get also takes a bare number. 4000 and 97 end at 4000 + 97 - 1 =
  // 4096, one past the last register.
  const Case cases[] = {
      {{"set", m_path, "S1=1234567890"}, "velkor regs: S0001=1234567890: 输入的字符请不要多于 9 个。"},
      {{"set", m_path, "S1=中文中文中文中文中文"}, "velkor regs: S0001=中文中文中文中文中文: 输入的字符请不要多于 9 个。"},
      {{"set", m_path, "S1=a한"}, "velkor regs: S0001=a한: 输入的字符GBK编码无法保存，请重新输入。"},
      {{"set", m_path, "S1=\xD6\xD0"}, "velkor regs: S0001=\xD6\xD0: 输入的字符GBK编码无法保存，请重新输入。"},
      {{"set", m_path, "S0=1", "S2=1\n2"}, "velkor regs: the value of S0002 holds a line break"},
      {{"set", m_path, "S4096=1"}, "velkor regs: not an assignment Sn=VALUE with n from 0 to 4095: S4096=1"},
      {{"set", m_path, "12=1"}, "velkor regs: not an assignment Sn=VALUE with n from 0 to 4095: 12=1"},
      {{"set", m_path, "s12=1"}, "velkor regs: not an assignment Sn=VALUE with n from 0 to 4095: s12=1"},
      {{"set", m_path, "S-1=1"}, "velkor regs: not an assignment Sn=VALUE with n from 0 to 4095: S-1=1"},
      {{"set", m_path, "S12"}, "velkor regs: not an assignment Sn=VALUE with n from 0 to 4095: S12"},
      {{"set", m_path}, "velkor regs: set takes FILE and at least one Sn=VALUE"},
      {{"get", m_path, "S4096"}, "velkor regs: FIRST must be a register S0 to S4095"},
      {{"get", m_path, "abc"}, "velkor regs: FIRST must be a register S0 to S4095"},
      {{"get", m_path, "4000", "97"}, "velkor regs: COUNT must not reach past S4095"},
      {{"get", m_path, "0", "-1"}, "velkor regs: COUNT must not reach past S4095"},
      {{"get", m_path, "0", "1", "2"}, "velkor regs: get takes FILE [FIRST [COUNT]]"},
      {{"new"}, "velkor regs: new takes one FILE"},
      {{"remove", m_path}, "velkor regs: unknown subcommand 'remove'"},
      {{}, "velkor regs: missing new, get or set"},
  };
  for (const Case& c : cases) {
    ProgramResult run = Velkor(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.firstErrorLine;
    EXPECT_EQ(run.out, "");
    // Only the first line is compared; what may follow it is left open.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstErrorLine);
  }
  // In the case with S0=1 and a bad S2 the first assignment is valid, so this also shows that all
  // of them are checked before anything is saved.
  EXPECT_EQ(ReadFileBytes(m_path), FullFile());
  EXPECT_EQ(test::FolderNames(m_dir.path()), std::vector<std::string>{"Par.dat"});
}

TEST_F(RegsCommandTest, AMissingFileIsNotCreatedBySetOrGet) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"get", m_path}, std::vector<std::string>{"set", m_path, "S0=1"}}) {
    ProgramResult run = Velkor(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "velkor regs: cannot open " + m_path + ": No such file or directory\n");
  }
  // A set changes only a file that exists; making one is left to new.
  EXPECT_FALSE(test::FileExists(m_path));
}

// Page 48 first on a new file used to leave bare empty lines below it that
// no later save of page 0 could renumber; now every order works.
TEST_F(RegsCommandTest, RegistersCanBeSetInAnyOrder) {
  ASSERT_EQ(Velkor({"new", m_path}).exitCode, 0);
  // S100 lies in the page from 96 to 119, so this save writes empty lines for 0 to 95 and zeros
  // from 120 on.
  ASSERT_EQ(Velkor({"set", m_path, "S100=1"}).exitCode, 0);
  ProgramResult run = Velkor({"set", m_path, "S0=1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Loading page 0 for the second set finds those empty lines, so only S0 changes there. Registers
  // up to 119 stay empty and do not turn into zeros.
  const auto valueOf = [](int k) { return std::string(k == 0 || k == 100 ? "1" : k < 120 ? "" : "0"); };
  EXPECT_EQ(ReadFileBytes(m_path), HeaderLine() + RegisterLines(0, 4095, valueOf));
}

// The values a set writes when register k gets "r<round>".
std::string SetValue(int round) { return "r" + std::to_string(round); }

// The writers change different pages, but each save carries over the rest of the file as it was
// read. Without a lock held from the read to the write, one of them could bring back the other's
// old value.
TEST_F(RegsCommandTest, TwoSetsAtOnceLoseNothing) {
  WriteFileBytes(m_path, FullFile());
  constexpr int ROUNDS = 25;
  // Each thread counts its failures in a variable of its own, and the test reads both only after
  // the joins, so no further locking is needed.
  const auto writer = [this](const char* reg, int& failures) {
    for (int round = 0; round < ROUNDS; ++round)
      failures += Velkor({"set", m_path, std::string(reg) + "=" + SetValue(round)}).exitCode != 0;
  };
  int firstFailures = 0;
  int lastFailures = 0;
  // std::thread copies its arguments; std::ref makes the writer count in the variable out here.
  std::thread first(writer, "S0", std::ref(firstFailures));
  std::thread last(writer, "S4095", std::ref(lastFailures));
  first.join();
  last.join();
  EXPECT_EQ(firstFailures + lastFailures, 0);
  // Both registers must show the last round, "r24".
  const auto valueOf = [](int k) { return k == 0 || k == 4095 ? SetValue(ROUNDS - 1) : k > 4095 ? "" : Named(k); };
  // The last page's save writes its 24 lines: registers 4096 to 4103 empty.
  EXPECT_EQ(ReadFileBytes(m_path), HeaderLine() + RegisterLines(0, 4103, valueOf));
  EXPECT_EQ(test::FolderNames(m_dir.path()), std::vector<std::string>{"Par.dat"});
}

TEST_F(RegsCommandTest, ThroughASymbolicLinkTheFileItNamesIsUpdatedAndHardLinksStay) {
  const std::string real = m_dir.File("real.dat");
  const std::string second = m_dir.File("second.dat");
  WriteFileBytes(real, FullFile());
  // The target is relative to the folder of the link, not to the working directory of the program.
  ASSERT_EQ(symlink("real.dat", m_path.c_str()), 0);
  ASSERT_EQ(link(real.c_str(), second.c_str()), 0);
  ProgramResult run = Velkor({"set", m_path, "S1=x"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string expected = HeaderLine() + RegisterLines(0, 4095, [](int k) { return k == 1 ? std::string("x") : Named(k); });
  EXPECT_EQ(ReadFileBytes(real), expected);
  // The second name shows the new bytes only if the file itself was rewritten. Renaming a new file
  // over real.dat would leave the old content under second.dat and bring the link count down to 1.
  EXPECT_EQ(ReadFileBytes(second), expected);
  struct stat linkInfo {};
  // lstat looks at the link itself; stat would follow it and could not tell whether it had been
  // replaced by a plain file.
  ASSERT_EQ(lstat(m_path.c_str(), &linkInfo), 0);
  EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
  struct stat realInfo {};
  ASSERT_EQ(stat(real.c_str(), &realInfo), 0);
  EXPECT_EQ(realInfo.st_nlink, 2u);
  EXPECT_EQ(test::FolderNames(m_dir.path()), (std::vector<std::string>{"Par.dat", "real.dat", "second.dat"}));
}

TEST_F(RegsCommandTest, RootSavingAUsersFileKeepsItsOwnerAndPermissions) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteFileBytes(m_path, FullFile());
  // A file that root creates normally belongs to root, so the user's ownership survives only if
  // the save preserves it.
  ASSERT_EQ(chown(m_path.c_str(), test::UNPRIVILEGED_USER, test::UNPRIVILEGED_USER), 0);
  ASSERT_EQ(chmod(m_path.c_str(), 0640), 0);
  ASSERT_EQ(Velkor({"set", m_path, "S2=y"}).exitCode, 0);
  struct stat info {};
  ASSERT_EQ(stat(m_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, test::UNPRIVILEGED_USER);
  EXPECT_EQ(info.st_gid, test::UNPRIVILEGED_USER);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// As a user without privileges: a read-only file in a writable folder and a
// file in a read-only folder are refused, and nothing changes.
TEST_F(RegsCommandTest, AFileTheUserMayNotWriteIsRefused) {
  // The other user must be able to enter this folder and write in it, so that the first refusal
  // comes from the file's own mode alone.
  ASSERT_EQ(chmod(m_dir.path().c_str(), 0777), 0);
  const std::string lockedFolder = m_dir.File("locked");
  ASSERT_EQ(mkdir(lockedFolder.c_str(), 0755), 0);
  const std::string inLockedFolder = lockedFolder + "/Par.dat";
  for (const std::string& path : {m_path, inLockedFolder}) WriteFileBytes(path, FullFile());
  // As root, both files start out as root's. The first goes to the user, so that its 0444 decides
  // and not a foreign owner; the second becomes writable for everyone, so that only its folder
  // stands in the way.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(m_path.c_str(), test::UNPRIVILEGED_USER, test::UNPRIVILEGED_USER), 0);
    ASSERT_EQ(chmod(inLockedFolder.c_str(), 0666), 0);
  }
  ASSERT_EQ(chmod(m_path.c_str(), 0444), 0);
  // The modes are tightened last, because a user who is not root could not make the files in the
  // locked folder afterwards.
  ASSERT_EQ(chmod(lockedFolder.c_str(), 0555), 0);
  for (const std::string& path : {m_path, inLockedFolder}) {
    ProgramResult run = test::RunProgramUnprivileged(test::VelkorPath(), {"regs", "set", path, "S1=1"});
    if (run.spawnError != 0) GTEST_SKIP() << "cannot run as an unprivileged user here";
    // A page that could not be saved ends with 1, while bad arguments and files that cannot be
    // used end with 2. The message names the whole page, although only S1 was to change.
    EXPECT_EQ(run.exitCode, 1) << path;
    EXPECT_EQ(run.err, "velkor regs: registers S0000 to S0023 not saved: " + path + ": Permission denied\n");
    EXPECT_EQ(ReadFileBytes(path), FullFile());
  }
  EXPECT_EQ(test::FolderNames(lockedFolder), std::vector<std::string>{"Par.dat"});
  EXPECT_EQ(test::FolderNames(m_dir.path()), (std::vector<std::string>{"Par.dat", "locked"}));
}

TEST_F(RegsCommandTest, AFifoIsNeitherReadNorWaitedOn) {
  // Opening a FIFO for reading normally blocks until someone writes to it, so a program that did
  // so would hang here and not just fail.
  ASSERT_EQ(mkfifo(m_path.c_str(), 0644), 0);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"get", m_path},
                                               std::vector<std::string>{"set", m_path, "S0=1"},
                                               std::vector<std::string>{"new", m_path, "--force"}}) {
    ProgramResult run = Velkor(args);
    EXPECT_EQ(run.exitCode, 2) << args[0];
    // Only the part common to all three commands is checked.
    EXPECT_NE(run.err.find(m_path + ": not a regular file\n"), std::string::npos) << run.err;
  }
  struct stat info {};
  ASSERT_EQ(lstat(m_path.c_str(), &info), 0);
  // Even new with --force must leave the FIFO in place.
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Whether /proc/locks shows `pid` blocked on a lock: a waiter's line reads
// "N: -> FLOCK ADVISORY WRITE PID DEV:INODE START END". Other tests running
// beside this one take locks of their own, so any "->" is not enough.
bool WaitsForALock(pid_t pid) {
  // The file is read again on each call, so a caller can poll until the lock shows up.
  std::istringstream locks(ReadFileBytes("/proc/locks"));
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, arrow, kind, mode, access, owner;
    fields >> number >> arrow >> kind >> mode >> access >> owner;
    if (arrow == "->" && owner == std::to_string(pid)) return true;
  }
  return false;
}

// A set waiting for another writer's lock ends on SIGINT, saying what it
// saved (nothing) and leaving no temporary behind.
TEST_F(RegsCommandTest, AnInterruptedSetSaysWhichPagesItSaved) {
  WriteFileBytes(m_path, FullFile());
  // flock does not ask for write access, so a read-only descriptor can take the exclusive lock.
  const int holder = open(m_path.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  // The error output goes into the same folder, so err.txt belongs in the listing at the end.
  const std::string errPath = m_dir.File("err.txt");
  // Three neighbouring pages, 0, 24 and 48, which the message joins into the one range S0000 to
  // S0071.
  test::BackgroundProgram set(test::VelkorPath(), {"regs", "set", m_path, "S0=1", "S30=2", "S60=3"}, errPath);
  ASSERT_TRUE(set.Started());
  // Signals only once the program is blocked on the lock, so that the interrupt meets the wait and
  // not its start-up. Polling every 10 ms gives up after about 30 seconds and then goes on,
  // leaving the checks below to fail.
  for (int i = 0; i < 3000 && !WaitsForALock(set.Pid()); ++i) usleep(10000);
  set.Signal(SIGINT);
  // The lock is held until the program has ended; released earlier, it could let the first page be
  // saved after all.
  const int exitCode = set.Wait();
  close(holder);
  // 128 plus the number of SIGINT, 2, the usual shell value for a program ended by that signal.
  EXPECT_EQ(exitCode, 130);
  EXPECT_EQ(ReadFileBytes(errPath),
            "velkor regs: interrupted; saved: none; not saved: S0000 to S0071\n");
  EXPECT_EQ(ReadFileBytes(m_path), FullFile());
  EXPECT_EQ(test::FolderNames(m_dir.path()), (std::vector<std::string>{"Par.dat", "err.txt"}));
}

}  // namespace
}  // namespace velkor

// `velkor regs` as a user runs it: the exit code, what it prints, and the
// bytes it leaves in the register file.

#include <gtest/gtest.h>

#include <string>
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

const char* const NOT_A_REGISTER_FILE = "文件格式不正确！请确认你选择的是VKR500S寄存器文件。\n";

// What get prints for registers first .. last.
std::string Listing(int first, int last, std::string (*valueOf)(int)) {
  std::string lines;
  for (int k = first; k <= last; ++k) lines += "S" + test::RegisterNumberText(k) + "=" + valueOf(k) + "\n";
  return lines;
}

class RegsCommandTest : public ::testing::Test {
 protected:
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

TEST_F(RegsCommandTest, NewMakesTheHeaderOnlyFile) {
  WriteFileBytes(m_path, FullFile());
  ProgramResult run = Velkor({"new", m_path});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(ReadFileBytes(m_path), "This is Par.dat for VKR200S. By QEN.\r\n");
}

TEST_F(RegsCommandTest, NewInAFolderThatIsNotThereFails) {
  const std::string path = m_dir.File("missing/Par.dat");
  ProgramResult run = Velkor({"new", path});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "velkor regs: cannot create the register file: " + path + ": No such file or directory\n");
}

TEST_F(RegsCommandTest, SetWritesEachTouchedPageAndGetReadsItBack) {
  ASSERT_EQ(Velkor({"new", m_path}).exitCode, 0);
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
  EXPECT_EQ(Velkor({"get", m_path, "29", "2"}).out, "S0029=0\nS0030=-7\n");
  EXPECT_EQ(Velkor({"get", m_path, "S4094", "2"}).out, "S4094=0\nS4095=+12345678\n");
  EXPECT_EQ(Velkor({"get", m_path, "S4095"}).out, "S4095=+12345678\nS4096=\nS4097=\nS4098=\nS4099=\nS4100=\nS4101=\nS4102=\nS4103=\n");
  EXPECT_EQ(Velkor({"get", m_path, "S4095", "0"}).out, "");
}

TEST_F(RegsCommandTest, GetListsTheRegisterLinesTheFileHolds) {
  struct Case {
    std::string file;
    std::vector<std::string> range;
    std::string out;
  };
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
  const Case cases[] = {
      {{"set", m_path, "S1=1234567890"}, "velkor regs: the value of S0001 is longer than 9 characters: 1234567890"},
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
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstErrorLine);
  }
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
  EXPECT_FALSE(test::FileExists(m_path));
}

TEST_F(RegsCommandTest, AFailedSaveExitsWithOneAndLeavesThatPageAsItWas) {
  // Page 48 first on a new file leaves empty lines below it; page 0's save
  // then cannot renumber them.
  ASSERT_EQ(Velkor({"new", m_path}).exitCode, 0);
  ASSERT_EQ(Velkor({"set", m_path, "S50=5"}).exitCode, 0);
  const std::string before = ReadFileBytes(m_path);
  ProgramResult run = Velkor({"set", m_path, "S60=6", "S1=1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "velkor regs: registers S0000 to S0023 not saved: " + m_path +
                         ": line 26 is too short to carry its register number\n");
  EXPECT_EQ(ReadFileBytes(m_path), before);
  EXPECT_EQ(test::FolderNames(m_dir.path()), std::vector<std::string>{"Par.dat"});
}

}  // namespace
}  // namespace velkor

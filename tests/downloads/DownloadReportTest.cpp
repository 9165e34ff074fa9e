// What velkor download says around a transfer: numbers refused before the
// port is touched, warnings about input that is still sent, and the summary
// line on stderr that leaves stdout empty.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "compiler/Translate.h"
#include "files/RegisterFormat.h"
#include "support/BitmapMaker.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::ProgramResult;
using test::SimProcess;
using test::TempDir;

// Runs the real command as a child process against a simulated controller and checks exit code,
// stderr, stdout and what the simulator stored or logged. The fixture writes the input files into
// a temporary directory; a test starts a SimProcess first, because its device name becomes the
// --port argument, then calls Velkor. Said drops progress lines from stderr before messages are
// counted. Stored reads back what arrived, while the refusal test reads the simulator's byte log,
// which must be empty.
constexpr int COMMAND_TIMEOUT_SECONDS = 120;

// The explicit length is needed: the literal holds NUL bytes, and without the 16 the string would
// end at the first of them.
const std::string MOV_M10_100("\x06\x00\x00\x00\x00\x00\x00\x0A\x00\x00\x00\x64\x00\x00\x00\x00", 16);
// 24 bytes in all, 2 plus 22 zeros. A program file without this record at its end is refused
// unless --force is given.
const std::string END_RECORD = std::string("\x02\x08", 2) + std::string(22, '\0');

// Splits at line feeds. Text after the last one is dropped, so "a\nb" gives just "a", and a
// message printed without its newline would be missing from the counts.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) {
    lines.push_back(text.substr(start, lf - start));
  }
  return lines;
}

// stderr without the progress lines a non-terminal gets.
std::vector<std::string> Said(const ProgramResult& run) {
  std::vector<std::string> said;
  for (const std::string& line : Lines(run.err)) {
    // rfind with position 0 tests the prefix alone, so a message with "progress " further along is
    // kept.
    if (line.rfind("progress ", 0) != 0) said.push_back(line);
  }
  return said;
}

class DownloadReport : public ::testing::Test {
 protected:
  // Runs anew for each test. The program body is 16 + 16 + 24 = 56 bytes, which travels as 4
  // blocks of 16; the five registers need 2 packets of 4.
  DownloadReport() {
    test::WriteFileBytes(dir.File("prog.qzo"), g_strObjHeader + MOV_M10_100 + MOV_M10_100 + END_RECORD);
    test::WriteFileBytes(dir.File("par.dat"), g_strParHeader + "\r\n[S0000] = 1\r\n[S0001] = 2\r\n[S0002] = 3\r\n"
                                                               "[S0003] = 4\r\n[S0004] = 5\r\n");
    test::WriteFileBytes(dir.File("screen.bmp"), test::MakeScreenBitmap([](int x, int y) { return x == y; }));
  }

  // XDG_DATA_HOME points into the temporary directory, which keeps runs apart from the user's own
  // data directory.
  ProgramResult Velkor(const std::vector<std::string>& args) {
    return test::RunProgram(test::VelkorPath(), args, {{"XDG_DATA_HOME", dir.File("data")}}, COMMAND_TIMEOUT_SECONDS);
  }

  // Waits up to 10 seconds for the file, since the simulator is a separate process and may write
  // it after the command has exited. On a timeout the returned text names the file, so the failed
  // comparison shows what was absent.
  std::string Stored(const std::string& name) {
    const std::string path = dir.File("store/" + name);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!test::FileExists(path) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return test::FileExists(path) ? test::ReadFileBytes(path) : "(missing " + name + ")";
  }

  TempDir dir;
};

TEST_F(DownloadReport, SuccessEndsWithASummaryOnStderrAndNothingOnStdout) {
  SimProcess sim({"--store", dir.File("store")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  // Covers defaults and number forms: program without --number is 1, page "007" is reported as 7,
  // and a screen without --kind is a boot screen, whose summary has no number.
  const struct {
    std::vector<std::string> args;
    const char* summary;  // up to the seconds
  } cases[] = {
      {{"program", dir.File("prog.qzo"), "--number", "65535"}, "下载完成：程序 65535，4 个数据块，"},
      {{"program", dir.File("prog.qzo")}, "下载完成：程序 1，4 个数据块，"},
      {{"params", dir.File("par.dat"), "--page", "007"}, "下载完成：参数页 7，2 个数据包，"},
      {{"screen", dir.File("screen.bmp"), "--kind", "status", "--number", "767"}, "下载完成：状态画面 767，64 个数据块，"},
      {{"screen", dir.File("screen.bmp")}, "下载完成：开机画面，64 个数据块，"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"download", "--port", sim.device()};
    // Puts the case's words right after "download", giving for example: download program prog.qzo
    // --number 65535 --port device.
    args.insert(args.begin() + 1, c.args.begin(), c.args.end());
    const ProgramResult run = Velkor(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> said = Said(run);
    // Must be an ASSERT, as said[0] is read next.
    ASSERT_EQ(said.size(), 1u) << run.err;
    // The whole line must match, with one decimal in the seconds, as in "3.2 秒". The summaries
    // hold no regex metacharacters, so they can be joined in unescaped.
    EXPECT_TRUE(std::regex_match(said[0], std::regex(std::string(c.summary) + "[0-9]+\\.[0-9] 秒"))) << said[0];
  }
  // The 56-byte body filled up to four whole blocks, 4 x 16 = 64.
  EXPECT_EQ(Stored("program-65535.bin").size(), 64u);
  EXPECT_EQ(Stored("screen-status-767.txt"), "kind 2\nscreen 767\nregisters 0 0 0 0\n");
}

TEST_F(DownloadReport, QuestionableInputIsWarnedAboutAndStillSentAsGiven) {
  SimProcess sim({"--store", dir.File("store")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  test::WriteFileBytes(dir.File("odd.dat"), g_strParHeader + "\r\n[S0000] = 1\r\n[S0001] = -7\r\n[S0002] = 3.5\r\n"
                                                              "[S0003] = \r\n[S0004] = +8\r\n[S0005] = abc\r\n"
                                                              "[S0006] = 99999999999\r\n");
  const ProgramResult params = Velkor({"download", "params", "--port", sim.device(), dir.File("odd.dat")});
  EXPECT_EQ(params.exitCode, 0) << params.err;
  const std::vector<std::string> said = Said(params);
  // Three warnings plus the summary. -7, the empty value and +8 are sent without a warning.
  ASSERT_EQ(said.size(), 4u) << params.err;
  EXPECT_EQ(said[0], "velkor download: warning: S2=3.5 is sent as 3");
  EXPECT_EQ(said[1], "velkor download: warning: S5=abc is sent as 0");
  EXPECT_EQ(said[2], "velkor download: warning: S6=99999999999 is sent as 2147483647");
  // Seven registers fill two packets of four, so an eighth value, 0, follows. The empty S3 arrives
  // as 0, and the oversized S6 is held at the 32-bit maximum.
  EXPECT_EQ(Stored("params-page-001.txt"), "1\n-7\n3\n0\n8\n0\n2147483647\n0\n");

  // What a failed compile leaves: the records before the fault, no END. It
  // is refused; --force sends it, with the warning.
  test::WriteFileBytes(dir.File("failed.qzo"), g_strObjHeader + MOV_M10_100);
  const ProgramResult refused = Velkor({"download", "program", "--port", sim.device(), dir.File("failed.qzo")});
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  // Compares the whole of stderr, so a progress line before the refusal would fail it too.
  EXPECT_EQ(refused.err, "目标文件 " + dir.File("failed.qzo") +
                             " 不以 END 记录结束（不完整，或 END 后还有内容），未下载！请重新编译程序。\n");
  const ProgramResult program =
      Velkor({"download", "program", "--port", sim.device(), dir.File("failed.qzo"), "--force"});
  EXPECT_EQ(program.exitCode, 0) << program.err;
  ASSERT_EQ(Said(program).size(), 2u) << program.err;
  EXPECT_EQ(Said(program)[0], "velkor download: warning: " + dir.File("failed.qzo") +
                                  " has no END record (a compile that failed leaves such a file); it is sent as it "
                                  "is (--force)");
  // The 16 bytes are exactly one block, so nothing is added, and the file header is not part of
  // what is sent.
  EXPECT_EQ(Stored("program-001.bin"), MOV_M10_100);
}

TEST_F(DownloadReport, NumbersTheControllerDoesNotTakeAreRefusedBeforeThePortIsTouched) {
  SimProcess sim({"--log", dir.File("line.log")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  const std::string bmp = dir.File("screen.bmp");
  // Limits are tried just outside the range: 65536 and -1 for programs, 768 for screens, 4096 for
  // registers. A boot screen refuses even --number 0, whether its kind is given or left to the
  // default.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"program", dir.File("prog.qzo"), "--number", "99999"}, "程序号超限！程序号为 0 至 65535。\nvelkor download: --number is 0 to 65535, not 99999\n"},
      {{"program", dir.File("prog.qzo"), "--number", "65536"}, "程序号超限！程序号为 0 至 65535。\nvelkor download: --number is 0 to 65535, not 65536\n"},
      {{"program", dir.File("prog.qzo"), "--number", "-1"}, "程序号超限！程序号为 0 至 65535。\nvelkor download: --number is 0 to 65535, not -1\n"},
      {{"params", dir.File("par.dat"), "--page", "70000"}, "参数页号超限！页号为 0 至 65535。\nvelkor download: --page is 0 to 65535, not 70000\n"},
      {{"screen", bmp, "--kind", "status", "--number", "768"},
       "液晶画面序号超限！\nvelkor download: --number of a status screen is 0 to 767, not 768\n"},
      {{"screen", bmp, "--kind", "param", "--number", "-1"},
       "velkor download: --number of a param screen is 0 to 767, not -1\n"},
      {{"screen", bmp, "--number", "3"},
       "velkor download: a boot screen has no number; --number goes with --kind param or status\n"},
      {{"screen", bmp, "--number", "0", "--kind", "boot"},
       "velkor download: a boot screen has no number; --number goes with --kind param or status\n"},
      {{"screen", bmp, "--kind", "param", "--regs", "1,2,3,4096"},
       "参数序号超限！\nvelkor download: --regs are registers 0 to 4095, not 4096\n"},
      {{"screen", bmp, "--kind", "param", "--regs", "-1,2,3,4"},
       "velkor download: --regs are registers 0 to 4095, not -1\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"download", "--port", sim.device()};
    args.insert(args.begin() + 1, c.args.begin(), c.args.end());
    const ProgramResult run = Velkor(args);
    EXPECT_EQ(run.exitCode, 2) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  // The simulator is stopped before its log is read, so that no byte can still be added after the
  // check.
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(test::SimLogBytes(dir.File("line.log")), std::vector<std::string>{});
}

}  // namespace
}  // namespace velkor

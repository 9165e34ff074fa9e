// velkor connect and velkor ports run as a user runs them, against velkor-sim
// on a pseudo-terminal.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "support/ChildProcess.h"
#include "link/SerialDevice.h"
#include "support/TempDir.h"

namespace velkor::test {
namespace {

using Lines = std::vector<std::string>;

// The simulator logs a byte once it has read it, which can be just after
// velkor has ended (the disconnect byte gets no answer), so the log is
// waited for, generously and no longer than it takes.
Lines LogOnceItHolds(const std::string& path, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  Lines bytes = SimLogBytes(path);
  while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bytes = SimLogBytes(path);
  }
  return bytes;
}

TEST(ConnectCommandTest, SucceedsAgainstTheSimulatorAndTheLogShowsTheExchange) {
  TempDir dir;
  SimProcess sim({"--log", dir.File("line.log")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();

  // Twice: the simulator keeps serving after the PC closed the device.
  for (int round = 1; round <= 2; ++round) {
    ProgramResult connect = RunProgram(VelkorPath(), {"connect", "--port", sim.device()});
    EXPECT_EQ(connect.exitCode, 0) << connect.err;
    EXPECT_EQ(connect.out, "controller answered on " + sim.device() + "\n");
    EXPECT_EQ(connect.err, "");
  }
  // A controller that answered is let go with the disconnect byte.
  EXPECT_EQ(LogOnceItHolds(dir.File("line.log"), 6), (Lines{"in 01", "out 01", "in 88", "in 01", "out 01", "in 88"}));
  EXPECT_EQ(sim.Stop(), 0);
}

TEST(ConnectCommandTest, FindsTheSimulatorThroughAComNameAndItsLink) {
  TempDir dir;
  SimProcess sim({"--link", dir.File("vkr200s")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  struct stat info {};
  ASSERT_EQ(lstat(dir.File("vkr200s").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(mkdir(dir.File("VelkorPC").c_str(), 0700), 0);
  WriteFileBytes(dir.File("VelkorPC/VelkorPC.conf"), "[Ports]\nCOM2=" + dir.File("vkr200s") + "\n");

  ProgramResult connect =
      RunProgram(VelkorPath(), {"connect", "--port", "COM2", "--baud", "19200"}, {{"XDG_CONFIG_HOME", dir.path()}});
  EXPECT_EQ(connect.exitCode, 0) << connect.err;
  EXPECT_EQ(connect.out, "controller answered on COM2\n");

  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_FALSE(FileExists(dir.File("vkr200s"))) << "the link outlived the simulator";
}

TEST(ConnectCommandTest, ASilentControllerFailsAfterAboutTenSeconds) {
  TempDir dir;
  SimProcess sim({"--silent-after", "0", "--log", dir.File("line.log")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  ProgramResult connect = RunProgram(VelkorPath(), {"connect", "--port", sim.device()});
  EXPECT_EQ(connect.exitCode, 1);
  // The port and the time waited follow the message on a line of their own.
  EXPECT_EQ(connect.err, "控制器连接：失败！\n" + sim.device() + "：控制器 10 秒内没有应答\n");
  EXPECT_EQ(connect.out, "");
  // The 20th tick of 500 ms; the upper bound only says it did not hang.
  EXPECT_GE(connect.seconds, 9.5);
  EXPECT_LT(connect.seconds, 40.0);
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(SimLogBytes(dir.File("line.log")), Lines{"in 01"});
}

TEST(ConnectCommandTest, ToleratesAStrayByteAndALateAnswerAtTheLineRate) {
  TempDir dir;
  SimProcess sim({"--stray-byte", "--delay", "600", "--baud", "1200", "--pace", "--log", dir.File("line.log")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  ProgramResult connect = RunProgram(VelkorPath(), {"connect", "--port", sim.device()});
  EXPECT_EQ(connect.exitCode, 0) << connect.err;
  EXPECT_EQ(LogOnceItHolds(dir.File("line.log"), 4), (Lines{"in 01", "out E7", "out 01", "in 88"}));
  EXPECT_EQ(sim.Stop(), 0);

  std::vector<LoggedByte> log = ReadSimLog(dir.File("line.log"));
  ASSERT_EQ(log.size(), 4u);
  // 11 bits at 1200 baud take 9.2 ms a byte; lower bounds only, as load can
  // only make things later.
  EXPECT_GE(log[1].seconds - log[0].seconds, 0.600);
  EXPECT_GE(log[2].seconds - log[1].seconds, 0.009);
}

TEST(ConnectCommandTest, APortThatCannotBeOpenedKeepsTheMessageAndGivesTheReason) {
  ProgramResult missing = RunProgram(VelkorPath(), {"connect", "--port", "/dev/velkor-no-such-tty"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "串口 /dev/velkor-no-such-tty 打开失败\n/dev/velkor-no-such-tty: no such device\n");

  SimProcess sim;
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  std::unique_ptr<ISerialDevice> holder = MakeSystemSerialDevice();
  std::string reason;
  ASSERT_TRUE(holder->Open(sim.device(), 9600, &reason)) << reason;
  ProgramResult busy = RunProgram(VelkorPath(), {"connect", "--port", sim.device()});
  EXPECT_EQ(busy.exitCode, 1);
  EXPECT_EQ(busy.err, "串口 " + sim.device() + " 打开失败\n" + sim.device() + ": device busy (used by another program)\n");
}

struct BadArguments {
  Lines args;
  std::string firstLine;
};

TEST(ConnectCommandTest, WrongArgumentsAreRefusedBeforeAnyPortIsOpened) {
  const BadArguments cases[] = {
      {{"connect"}, "velkor connect: say which port: --port COMn, a device path or sim"},
      {{"connect", "--port"}, "velkor connect: --port needs a value"},
      {{"connect", "--port", "COM1", "--baud", "9601"},
       "velkor connect: the baud rate is 9600, 4800 or 19200, not '9601'"},
      {{"connect", "--port", "COM1", "--parity"}, "velkor connect: unknown option '--parity'"},
      {{"connect", "COM1"}, "velkor connect: unknown argument 'COM1'"},
  };
  for (const BadArguments& c : cases) {
    ProgramResult run = RunProgram(VelkorPath(), c.args);
    EXPECT_EQ(run.exitCode, 2) << c.firstLine;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
    EXPECT_NE(run.err.find("velkor connect --port PORT [--baud N]"), std::string::npos);
  }
}

TEST(PortsCommandTest, ListsTheComNamesWithTheirDevices) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("VelkorPC").c_str(), 0700), 0);
  WriteFileBytes(dir.File("VelkorPC/VelkorPC.conf"), "[Ports]\nCOM3 = /dev/velkor-adapter\n");
  ProgramResult ports = RunProgram(VelkorPath(), {"ports"},
                                   {{"XDG_CONFIG_HOME", dir.path()}, {"XDG_DATA_HOME", dir.File("data")}, {"VELKOR_SIM_STORE", ""}});
  EXPECT_EQ(ports.exitCode, 0) << ports.err;
  std::vector<std::string> lines;
  std::string line;
  for (char c : ports.out) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[2], "COM3  /dev/velkor-adapter  (set in " + dir.File("VelkorPC/VelkorPC.conf") + ")  (not present)");
  EXPECT_EQ(lines[3].rfind("COM4  /dev/ttyS3", 0), 0u) << lines[3];
  EXPECT_EQ(lines[0].rfind("COM1  /dev/ttyS0", 0), 0u) << lines[0];
  // The devices beyond COM4 (none here but on a machine with adapters),
  // then the built-in simulated controller.
  const std::size_t sim = std::find(lines.begin(), lines.end(), "") - lines.begin() - 1;
  ASSERT_LT(sim + 2, lines.size());
  for (std::size_t i = 4; i < sim; ++i) EXPECT_EQ(lines[i].rfind("COM", 0), 0u) << lines[i];
  EXPECT_EQ(lines[sim], "sim  the simulated controller, keeping what it receives in " + dir.File("data/VelkorPC/simulator"));
  EXPECT_EQ(lines[sim + 2].rfind("Serial devices present:", 0), 0u) << lines[sim + 2];
  EXPECT_EQ(RunProgram(VelkorPath(), {"ports", "--all"}).exitCode, 2);
}

}  // namespace
}  // namespace velkor::test

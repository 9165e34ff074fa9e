// The serial port used carelessly: a velkor stopped by the user (Ctrl-C,
// SIGTERM) or killed outright must not leave the port locked (stopped, it
// closes the port as a failed download does and says so in one line; killed,
// the simulator clears the exclusive-use flag the dead tool left on the
// pseudo-terminal); a "port" that is no serial device is refused at once and
// left as it was; a port in use is refused to a second download; a
// controller that vanishes mid-download ends it with the usual message.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "compiler/Translate.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace velkor::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto GENEROUS = std::chrono::seconds(30);

// velkor in the background with its stderr in a file.
class RunningVelkor : public BackgroundProgram {
 public:
  RunningVelkor(const std::vector<std::string>& args, const std::string& errPath)
      : BackgroundProgram(VelkorPath(), args, errPath) {}
};

// Waits (generously) until the simulator's log holds `line` ("out 12").
bool LogShows(const std::string& logPath, const std::string& line) {
  auto deadline = Clock::now() + GENEROUS;
  while (Clock::now() < deadline) {
    std::vector<std::string> bytes = SimLogBytes(logPath);
    if (std::find(bytes.begin(), bytes.end(), line) != bytes.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Whether the pseudo-terminal still carries the exclusive-use flag.
int ExclusiveFlag(const std::string& device) {
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -errno;
  int exclusive = -1;
  ioctl(fd, TIOCGEXCL, &exclusive);
  close(fd);
  return exclusive;
}

// Opens `device` as the unprivileged user nobody, retrying while it is busy
// (the simulator clears the flag once it has seen the tool go); 0, or the
// errno of the last attempt.
int OpenAsNobody(const std::string& device) {
  auto deadline = Clock::now() + std::chrono::seconds(5);
  for (;;) {
    pid_t child = fork();
    if (child == 0) {
      if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
        _exit(250);
      int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      _exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    waitpid(child, &status, 0);
    int result = WIFEXITED(status) ? WEXITSTATUS(status) : 251;
    if (result != EBUSY || Clock::now() >= deadline) return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class PortMisuseTest : public ::testing::Test {
 protected:
  PortMisuseTest() { WriteFileBytes(objPath, g_strObjHeader + std::string(160, '\x11')); }

  TempDir dir;
  std::string objPath = dir.File("p.qzo");
  // The test objects hold records without END, which only --force sends and
  // velkor says so before the port opens.
  std::string noEndWarning = "velkor download: warning: " + objPath +
                             " has no END record (a compile that failed leaves such a file); it is sent as it is "
                             "(--force)\n";
};

TEST_F(PortMisuseTest, SignalledVelkorClosesThePortAndSaysSoInOneLine) {
  const struct {
    const char* what;
    int signal;
    const char* silentAfter;  // answers before the simulator falls silent
    const char* waitFor;      // the log line that shows the phase has begun
  } cases[] = {
      {"Ctrl-C while connecting", SIGINT, "0", "in 01"},
      {"SIGTERM while connecting", SIGTERM, "0", "in 01"},
      {"Ctrl-C while sending data", SIGINT, "3", "out 12"},
      {"SIGTERM while sending data", SIGTERM, "3", "out 12"},
  };
  for (const auto& c : cases) {
    std::string log = dir.File(std::string(c.what) + ".log");
    SimProcess sim({"--silent-after", c.silentAfter, "--log", log});
    ASSERT_TRUE(sim.ok()) << sim.Errors();
    std::string err = dir.File("err");
    RunningVelkor velkor({"download", "program", "--force", "--port", sim.device(), objPath}, err);
    ASSERT_TRUE(velkor.Started());
    ASSERT_TRUE(LogShows(log, c.waitFor)) << c.what;
    velkor.Signal(c.signal);
    EXPECT_EQ(velkor.Wait(), 130) << c.what;
    std::string message = ReadFileBytes(err);
    EXPECT_EQ(message.substr(message.rfind('\n', message.size() - 2) + 1),
              "velkor: stopped by a signal; the port is closed\n")
        << c.what << ": " << message;
    EXPECT_EQ(message.find("控制器"), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(ExclusiveFlag(sim.device()), 0) << c.what;
    // Closed as a failed download closes it: no disconnect byte.
    std::vector<std::string> bytes = SimLogBytes(log);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), "in 88"), 0) << c.what;
  }
}

TEST_F(PortMisuseTest, KilledVelkorLeavesNoUserLockedOut) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  std::string log = dir.File("line.log");
  SimProcess sim({"--silent-after", "3", "--log", log});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  ASSERT_EQ(chmod(sim.device().c_str(), 0666), 0);
  RunningVelkor velkor({"download", "program", "--force", "--port", sim.device(), objPath}, dir.File("err"));
  ASSERT_TRUE(velkor.Started());
  ASSERT_TRUE(LogShows(log, "out 12"));
  velkor.Signal(SIGKILL);
  EXPECT_EQ(velkor.Wait(), -1);
  EXPECT_EQ(OpenAsNobody(sim.device()), 0) << "an unprivileged open after the kill";
}

TEST_F(PortMisuseTest, PortsThatAreNoSerialDeviceAreRefusedAndLeftAsTheyWere) {
  WriteFileBytes(dir.File("file"), "keep me");
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const struct {
    std::string port;
    std::string reason;
  } cases[] = {
      {dir.File("file"), "not a serial device"},
      {dir.File("folder"), "Is a directory"},
      {"/dev/null", "not a serial device"},
      {dir.File("fifo"), "not a serial device"},
  };
  for (const auto& c : cases) {
    ProgramResult result = RunProgram(VelkorPath(), {"download", "program", "--force", "--port", c.port, objPath}, {}, 30);
    EXPECT_EQ(result.exitCode, 1) << c.port;
    EXPECT_EQ(result.err, noEndWarning + "串口 " + c.port + " 打开失败\n" + c.port + ": " + c.reason + "\n");
  }
  EXPECT_EQ(ReadFileBytes(dir.File("file")), "keep me");
  // Nothing was written into the FIFO either.
  int fifo = open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  char byte;
  EXPECT_EQ(read(fifo, &byte, 1), 0);
  close(fifo);
}

TEST_F(PortMisuseTest, SecondDownloadOnABusyPortIsRefusedAndTheFirstArrivesWhole) {
  std::string log = dir.File("line.log");
  SimProcess sim({"--log", log, "--store", dir.File("store")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  const std::string body(2048, '\x5C');
  WriteFileBytes(objPath, g_strObjHeader + body);
  RunningVelkor first({"download", "program", "--force", "--port", sim.device(), objPath, "--number", "3"}, dir.File("err"));
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(LogShows(log, "out 12"));
  ProgramResult second = RunProgram(VelkorPath(), {"download", "program", "--force", "--port", sim.device(), objPath}, {}, 30);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.err, noEndWarning + "串口 " + sim.device() + " 打开失败\n" + sim.device() + ": device busy (used by another program)\n");
  EXPECT_EQ(first.Wait(), 0) << ReadFileBytes(dir.File("err"));
  auto deadline = Clock::now() + GENEROUS;
  while (!FileExists(dir.File("store/program-003.bin")) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadFileBytes(dir.File("store/program-003.bin")), body);
}

// The far end hung up: every read fails at once, so the download ends at
// once too, saying the port is gone, rather than waiting out its 8 s of
// silence and blaming the controller.
TEST_F(PortMisuseTest, ControllerThatVanishesMidDownloadEndsItAtOnceSayingThePortIsGone) {
  std::string log = dir.File("line.log");
  auto sim = std::make_unique<SimProcess>(std::vector<std::string>{"--log", log, "--pace", "--baud", "4800"});
  ASSERT_TRUE(sim->ok()) << sim->Errors();
  WriteFileBytes(objPath, g_strObjHeader + std::string(4096, '\x11'));
  RunningVelkor velkor({"download", "program", "--force", "--port", sim->device(), objPath}, dir.File("err"));
  ASSERT_TRUE(velkor.Started());
  ASSERT_TRUE(LogShows(log, "out 12"));
  sim.reset();
  EXPECT_EQ(velkor.Wait(), 1);
  std::string err = ReadFileBytes(dir.File("err"));
  EXPECT_EQ(err.substr(err.rfind('\n', err.size() - 2) + 1), "串口已断开，下载中止！\n");
}

}  // namespace
}  // namespace velkor::test

// A velkor stopped by the user (Ctrl-C, SIGTERM) or killed outright must not
// leave the port locked: stopped, it closes the port as a failed download
// does and says so in one line; killed, the simulator clears the
// exclusive-use flag the dead tool left on the pseudo-terminal.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "compiler/Translate.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace velkor::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto GENEROUS = std::chrono::seconds(30);

// velkor in the background with its stderr in a file.
class RunningVelkor {
 public:
  RunningVelkor(const std::vector<std::string>& args, const std::string& errPath) {
    std::vector<std::string> words{VelkorPath()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~RunningVelkor() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  void Signal(int number) { kill(m_pid, number); }
  // The exit code; -1 when killed by a signal or not gone within the bound.
  int Wait() {
    int status = 0;
    auto deadline = Clock::now() + GENEROUS;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
      if (Clock::now() >= deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool Started() const { return m_pid > 0; }

 private:
  pid_t m_pid = -1;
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

class StopSignalTest : public ::testing::Test {
 protected:
  StopSignalTest() { WriteFileBytes(objPath, g_strObjHeader + std::string(160, '\x11')); }

  TempDir dir;
  std::string objPath = dir.File("p.qzo");
};

TEST_F(StopSignalTest, SignalledVelkorClosesThePortAndSaysSoInOneLine) {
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
    RunningVelkor velkor({"download", "program", "--port", sim.device(), objPath}, err);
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

TEST_F(StopSignalTest, KilledVelkorLeavesNoUserLockedOut) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  std::string log = dir.File("line.log");
  SimProcess sim({"--silent-after", "3", "--log", log});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  ASSERT_EQ(chmod(sim.device().c_str(), 0666), 0);
  RunningVelkor velkor({"download", "program", "--port", sim.device(), objPath}, dir.File("err"));
  ASSERT_TRUE(velkor.Started());
  ASSERT_TRUE(LogShows(log, "out 12"));
  velkor.Signal(SIGKILL);
  EXPECT_EQ(velkor.Wait(), -1);
  EXPECT_EQ(OpenAsNobody(sim.device()), 0) << "an unprivileged open after the kill";
}

}  // namespace
}  // namespace velkor::test

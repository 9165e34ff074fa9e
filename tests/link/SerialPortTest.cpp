/*
 * Drives CSerialPort against the slave side of a pseudo-terminal while the test plays the far end
 * through PtyPair, so opening, raw transfer, hang-ups and stalls go through the real terminal
 * layer. A forked child process serves as the competing owner of a port, and a scripted device is
 * used where only the number and arguments of opens matter. Link states are planted from outside
 * to show that failed opens and closes leave them alone. The last test covers how port names
 * resolve, which depends on process-wide state that it puts back at its end.
 */
#include "link/SerialPort.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "support/PtyPair.h"
#include "support/ScriptedSerialDevice.h"
#include "support/TempDir.h"
#include "support/LinkStatePlacer.h"

namespace velkor {
namespace {

using test::PtyPair;
using Clock = std::chrono::steady_clock;

// Waits (generously) until the port reports `count` bytes waiting.
bool WaitForBytes(CSerialPort& port, int count) {
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    // More bytes than asked for also count as success, so callers that need an exact number check
    // what Read returns.
    if (port.BytesWaiting() >= count) return true;
    usleep(2000);
  }
  return false;
}

// The slave's settings as a second descriptor sees them. Only root gets past
// the exclusive open, so others skip what needs it.
bool ReadSlaveSettings(const std::string& path, termios* settings) {
  // O_NOCTTY keeps the slave from becoming the controlling terminal of the test process, where a
  // later hang-up could raise SIGHUP.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool ok = tcgetattr(fd, settings) == 0;
  close(fd);
  return ok;
}

// m_port is declared after m_pty, so it is destroyed first and lets go of the slave while the pair
// still exists. A failed assertion in SetUp keeps the test body from running.
class PtyPortTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_pty.ok()) << "no pseudo-terminal"; }

  PtyPair m_pty;
  CSerialPort m_port;
};

TEST_F(PtyPortTest, OpensRawWithEightDataBitsAndTheBaudRate) {
  ASSERT_TRUE(m_port.Open(m_pty.slavePath(), 19200));
  EXPECT_TRUE(m_port.IsOpen());
  EXPECT_EQ(m_port.LastOpenError(), "");
  termios settings{};
  // GTEST_SKIP returns from the test, so the byte exchange below runs only where the second open
  // worked.
  if (!ReadSlaveSettings(m_pty.slavePath(), &settings)) GTEST_SKIP() << "needs a second open of the slave";
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B19200));
  EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // ICANON would hold input back until a line ends, and ISIG would take 0x03 for an interrupt
  // instead of delivering it.
  EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(settings.c_oflag & OPOST, 0u);
  // ICRNL would turn 0x0D into 0x0A, and ISTRIP would cut 0xFF down to 0x7F.
  EXPECT_EQ(settings.c_iflag & (ICRNL | ISTRIP), 0u);

  // Bytes cross unchanged in both directions, including the ones a cooked
  // terminal would translate or swallow.
  const std::uint8_t bytes[] = {0x0A, 0x0D, 0x03, 0x11, 0x13, 0x7F, 0xFF, 0x00};
  EXPECT_EQ(m_port.Write(bytes, 8), 8);
  EXPECT_EQ(m_pty.Receive(8), std::vector<std::uint8_t>(bytes, bytes + 8));
  m_pty.Send(std::vector<std::uint8_t>(bytes, bytes + 8));
  ASSERT_TRUE(WaitForBytes(m_port, 8));
  std::uint8_t got[8] = {};
  EXPECT_EQ(m_port.Read(got, 8), 8);
  EXPECT_EQ(std::vector<std::uint8_t>(got, got + 8), std::vector<std::uint8_t>(bytes, bytes + 8));
}

TEST_F(PtyPortTest, OpenTwiceKeepsTheFirstSettings) {
  ASSERT_TRUE(m_port.Open(m_pty.slavePath(), 9600));
  // A port that is already open answers true without using the new path or rate, so even a path
  // that does not exist succeeds here.
  EXPECT_TRUE(m_port.Open("/dev/velkor-no-such-tty", 19200));
  EXPECT_TRUE(m_port.Open(4, 4800));
  termios settings{};
  if (ReadSlaveSettings(m_pty.slavePath(), &settings)) {
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B9600));
  }
  const std::uint8_t connect = 0x01;
  EXPECT_EQ(m_port.Write(&connect, 1), 1);
  EXPECT_EQ(m_pty.Receive(1), std::vector<std::uint8_t>{0x01});
}

// The cases are built before a test has a folder or terminal of its own, so the path may be a
// marker that the test body replaces: empty for a plain file, "pty" for a fresh slave. The reason
// leaves out the path, which the test puts in front.
struct OpenFailureCase {
  const char* name;
  std::string path;  // "" = a plain file in a temporary folder
  int baud;
  std::string reason;
};

class OpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailureTest, FailsWithAReasonAndStaysClosed) {
  // Taken by value because the path markers are overwritten below, and GetParam returns a const
  // reference.
  OpenFailureCase c = GetParam();
  test::TempDir dir;
  PtyPair pty;
  if (c.path.empty()) {
    c.path = dir.File("plain-file");
    test::WriteFileBytes(c.path, "x");
  } else if (c.path == "pty") {
    c.path = pty.slavePath();
  }
  CSerialPort port;
  // A state planted before the open makes the last check meaningful: a failed Open or a Close that
  // reset the state would show up there.
  test::PlaceLinkState(port, LINK_WAIT_START);
  EXPECT_FALSE(port.Open(c.path, c.baud));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.LastOpenError(), c.path + ": " + c.reason);
  EXPECT_TRUE(port.Close());
  const std::uint8_t byte = 0x01;
  EXPECT_EQ(port.Write(&byte, 1), 0);
  EXPECT_EQ(port.BytesWaiting(), 0);
  EXPECT_EQ(port.LinkState(), LINK_WAIT_START);
}

// The unknown rate is tried on a working terminal, so that only the rate can be the cause.
// /dev/null and the plain file both exist and can be opened, which leaves the terminal check to
// refuse them.
INSTANTIATE_TEST_SUITE_P(
    Devices, OpenFailureTest,
    ::testing::Values(OpenFailureCase{"Missing", "/dev/velkor-no-such-tty", 9600, "no such device"},
                      OpenFailureCase{"MissingFolder", "/velkor-no-such-dir/ttyS0", 9600, "no such device"},
                      OpenFailureCase{"NotATerminal", "/dev/null", 9600, "not a serial device"},
                      OpenFailureCase{"PlainFile", "", 9600, "not a serial device"},
                      OpenFailureCase{"UnknownBaud", "pty", 1234, "unsupported baud rate 1234"}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& test) { return std::string(test.param.name); });

// Another process that holds the port open for as long as the test wants.
class PortHolder {
 public:
  // Two pipes keep the processes in step: the child reports through ready whether its open worked,
  // then blocks on hold until the parent closes the other end. The constructor returns only after
  // that report, so holding() is settled by then.
  explicit PortHolder(const std::string& path) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(ready[0]);
      // The child must drop its own copy of the write end, or its read on hold would never see end
      // of file when the parent lets go.
      close(hold[1]);
      auto device = MakeSystemSerialDevice();
      std::string reason;
      char opened = device->Open(path, 9600, &reason) ? '1' : '0';
      (void)!write(ready[1], &opened, 1);
      char wait;
      (void)!read(hold[0], &wait, 1);  // until the parent lets go
      device->Close();
      // _exit skips the exit handlers and buffered output inherited from the parent, so the child
      // cannot run the test framework's shutdown a second time.
      _exit(0);
    }
    // With the parent's copy closed, a child that dies before reporting ends the read below with 0
    // bytes instead of blocking it for good.
    close(ready[1]);
    close(hold[0]);
    m_release = hold[1];
    char opened = '0';
    if (m_pid > 0 && read(ready[0], &opened, 1) == 1) m_holding = opened == '1';
    close(ready[0]);
  }

  ~PortHolder() { Release(); }

  bool holding() const { return m_holding; }

  // Waits for the child to exit, so its descriptor is gone before the caller tries the port again.
  // Both members are reset to -1, which makes the second call from the destructor do nothing.
  void Release() {
    if (m_release >= 0) close(m_release);
    m_release = -1;
    if (m_pid > 0) {
      int status = 0;
      auto deadline = Clock::now() + std::chrono::seconds(10);
      // With WNOHANG, waitpid gives 0 while the child still runs. After ten seconds the child is
      // killed, and the blocking waitpid then reaps it so that no zombie remains.
      while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
          kill(m_pid, SIGKILL);
          waitpid(m_pid, &status, 0);
          break;
        }
        usleep(2000);
      }
    }
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_release = -1;
  bool m_holding = false;
};

TEST_F(PtyPortTest, APortHeldByAnotherProcessIsBusyUntilReleased) {
  PortHolder holder(m_pty.slavePath());
  ASSERT_TRUE(holder.holding());
  EXPECT_FALSE(m_port.Open(m_pty.slavePath(), 9600));
  EXPECT_FALSE(m_port.IsOpen());
  EXPECT_EQ(m_port.LastOpenError(), m_pty.slavePath() + ": device busy (used by another program)");
  holder.Release();
  EXPECT_TRUE(m_port.Open(m_pty.slavePath(), 9600));
  // A successful open also clears the message left by the refused one.
  EXPECT_EQ(m_port.LastOpenError(), "");
}

TEST_F(PtyPortTest, ClosingAndReopeningLeavesThePortUsable) {
  // The exclusive mark must not outlive our descriptor while the master
  // keeps the terminal alive, or the second open would be refused.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(m_port.Open(m_pty.slavePath(), 9600)) << m_port.LastOpenError();
    // The byte differs per round, 0x10 to 0x12, so a leftover from an earlier round could not pass
    // for the current one.
    const std::uint8_t byte = static_cast<std::uint8_t>(0x10 + round);
    m_port.Write(&byte, 1);
    EXPECT_EQ(m_pty.Receive(1), std::vector<std::uint8_t>{byte});
    m_port.Close();
  }
}

TEST_F(PtyPortTest, WriteOfNothingAndWriteWhenClosedSendNothing) {
  const std::uint8_t bytes[] = {0x02, 0x12, 0x00};
  ASSERT_TRUE(m_port.Open(m_pty.slavePath(), 9600));
  EXPECT_EQ(m_port.Write(bytes, 0), 0);
  EXPECT_EQ(m_port.Write(bytes, -1), 0);
  m_port.Close();
  EXPECT_EQ(m_port.Write(bytes, 3), 0);
  // One check at the end covers the zero, the negative and the closed write together.
  EXPECT_TRUE(m_pty.Receive(1, 200).empty());
}

TEST_F(PtyPortTest, ReadOfOneTakesOneByteAndLeavesTheRest) {
  ASSERT_TRUE(m_port.Open(m_pty.slavePath(), 9600));
  m_pty.Send({0x02, 0x12, 0x03, 0x5A, 0x03});
  ASSERT_TRUE(WaitForBytes(m_port, 5));
  std::uint8_t byte = 0;
  EXPECT_EQ(m_port.Read(&byte, 1), 1);
  EXPECT_EQ(byte, 0x02);
  EXPECT_EQ(m_port.BytesWaiting(), 4);
  std::uint8_t rest[8] = {};
  // Asking for 8 with 4 waiting returns the 4 at once; Read does not hold out for a full buffer.
  EXPECT_EQ(m_port.Read(rest, 8), 4);
  EXPECT_EQ(std::vector<std::uint8_t>(rest, rest + 4), (std::vector<std::uint8_t>{0x12, 0x03, 0x5A, 0x03}));
  EXPECT_EQ(m_port.BytesWaiting(), 0);
  EXPECT_EQ(m_port.Read(rest, 8), 0);
}

TEST_F(PtyPortTest, CloseTwiceIsHarmlessAndKeepsTheLinkState) {
  ASSERT_TRUE(m_port.Open(m_pty.slavePath(), 9600));
  test::PlaceLinkState(m_port, LINK_CONNECTED);
  m_pty.Send({0x01});
  // The byte must have arrived before the close, or the zero from BytesWaiting afterwards would
  // prove nothing.
  ASSERT_TRUE(WaitForBytes(m_port, 1));
  EXPECT_TRUE(m_port.Close());
  EXPECT_TRUE(m_port.Close());
  EXPECT_FALSE(m_port.IsOpen());
  EXPECT_EQ(m_port.LinkState(), LINK_CONNECTED);
  std::uint8_t byte = 0;
  EXPECT_EQ(m_port.BytesWaiting(), 0);
  EXPECT_EQ(m_port.Read(&byte, 1), 0);
}

TEST_F(PtyPortTest, AFarEndThatHangsUpGivesEmptyReadsWithoutWaitingOutTheBounds) {
  ASSERT_TRUE(m_port.Open(m_pty.slavePath(), 9600));
  const std::uint8_t connect = 0x01;
  m_port.Write(&connect, 1);
  ASSERT_EQ(m_pty.Receive(1), std::vector<std::uint8_t>{0x01});
  m_pty.HangUp();

  // A packet is 18 writes; were each to wait out its 1000 ms bound, or a
  // read its 2000 ms, this would take over 20 s.
  auto start = Clock::now();
  std::uint8_t packet[18] = {0x03};
  // Write reports the full count even with the far end gone, so its result does not tell whether
  // the bytes were delivered.
  EXPECT_EQ(m_port.Write(packet, 18), 18);
  std::uint8_t byte = 0;
  for (int poll = 0; poll < 100; ++poll) {
    EXPECT_EQ(m_port.BytesWaiting(), 0);
    EXPECT_EQ(m_port.Read(&byte, 1), 0);
  }
  EXPECT_TRUE(m_port.Close());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(9));
}

TEST_F(PtyPortTest, AStalledLineHoldsAByteForItsBoundAndNoLonger) {
  ASSERT_TRUE(m_port.Open(m_pty.slavePath(), 9600));
  // Nobody reads the far end, so the line's buffers fill up and a write has
  // to wait for room that never comes.
  const std::uint8_t byte = 0x55;
  Clock::duration stalled{};
  // The cap of 2097152 single-byte writes ends the loop on a line that never fills. The first slow
  // write ends it otherwise, because stalled is then no longer zero.
  for (int written = 0; written < (1 << 21) && stalled == Clock::duration{}; ++written) {
    auto start = Clock::now();
    m_port.Write(&byte, 1);
    if (Clock::now() - start > std::chrono::milliseconds(500)) stalled = Clock::now() - start;
  }
  ASSERT_NE(stalled, Clock::duration{}) << "the line never filled up";
  // The bound is 1000 ms; 10 ms of slack allows for timer rounding.
  EXPECT_GE(stalled, std::chrono::milliseconds(990));
  EXPECT_LT(stalled, std::chrono::seconds(5));
  EXPECT_TRUE(m_port.Close());
}

TEST(ScriptedPortTest, SettingsOfASecondOpenWaitForCloseAndANewOpen) {
  // The line is declared before the port, so it outlives the device that records into it.
  test::ScriptedLine line;
  CSerialPort port(std::make_unique<test::ScriptedSerialDevice>(line));
  ASSERT_TRUE(port.Open("/dev/ttyUSB0", 9600));
  EXPECT_TRUE(port.Open("/dev/ttyUSB1", 19200));
  EXPECT_EQ(line.openCount, 1);
  EXPECT_EQ(line.openedPath, "/dev/ttyUSB0");
  EXPECT_EQ(line.openedBaud, 9600);
  port.Close();
  ASSERT_TRUE(port.Open("/dev/ttyUSB1", 19200));
  EXPECT_EQ(line.openCount, 2);
  EXPECT_EQ(line.openedPath, "/dev/ttyUSB1");
  EXPECT_EQ(line.openedBaud, 19200);
}

// A port mapped for the run leads where it says, ahead of the configuration
// file, and only for names of the form COMn.
TEST(PortMappingTest, ARunMappingWinsOverTheConfigurationFileUntilForgotten) {
  test::TempDir config;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  ASSERT_EQ(mkdir(config.File("VelkorPC").c_str(), 0700), 0);
  test::WriteFileBytes(config.File("VelkorPC/VelkorPC.conf"), "[Ports]\nCOM2=/dev/ttyUSB0\n");

  EXPECT_TRUE(MapPortForRun("COM2", "/tmp/vkr"));
  EXPECT_TRUE(MapPortForRun("COM12", "/dev/pts/7"));
  // Numbers start at 1 and the prefix must be in capitals, so COM0 and com3 are refused along with
  // names that have no number.
  for (const char* refused : {"COM", "COM0", "COMX", "com3", "/dev/ttyS0"}) EXPECT_FALSE(MapPortForRun(refused, "/x")) << refused;
  EXPECT_FALSE(MapPortForRun("COM3", ""));
  EXPECT_EQ(ResolvePortName("COM2"), "/tmp/vkr");
  EXPECT_EQ(ResolvePortName("COM12"), "/dev/pts/7");
  // Without a mapping or a configuration entry, COMn leads to /dev/ttyS(n-1), so COM3 gives ttyS2.
  // The refused empty mapping above left no trace.
  EXPECT_EQ(ResolvePortName("COM3"), "/dev/ttyS2");
  EXPECT_EQ(ResolvePortName("/dev/ttyS0"), "/dev/ttyS0");
  EXPECT_EQ(test::ReadFileBytes(config.File("VelkorPC/VelkorPC.conf")), "[Ports]\nCOM2=/dev/ttyUSB0\n");

  ForgetPortsMappedForRun();
  EXPECT_EQ(ResolvePortName("COM2"), "/dev/ttyUSB0");
  EXPECT_EQ(ResolvePortName("COM12"), "/dev/ttyS11");
  if (old)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace velkor

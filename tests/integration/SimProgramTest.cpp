// velkor-sim as a program: its arguments, its exit, and a download over the
// pseudo-terminal ending up in its store.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "support/ChildProcess.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "support/TempDir.h"

namespace velkor::test {
namespace {

using Clock = std::chrono::steady_clock;

// Tests the built simulator from outside, first through its arguments and exit status, then as a
// controller on a line. For the latter, SimProcess starts it and supplies the device path,
// LineClient opens that path and trades bytes, and Packet frames the data. Check ok() and open()
// before the first exchange, or a failed start shows up as a missing answer.
TEST(SimProgramTest, HelpDescribesEveryOption) {
  ProgramResult help = RunProgram(SimPath(), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--link PATH", "--store DIR", "--log FILE", "--repeat-every N", "--silent-after N",
                             "--stray-byte", "--delay MS", "--baud N", "--pace"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST(SimProgramTest, WrongArgumentsEndItWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // A negative number is refused as no whole number at all, while 0 is read as a number and then
  // fails the lower limit of --baud. For an unknown option only its name is reported, not the
  // value after it.
  const Case cases[] = {
      {{"--delay", "soon"}, "velkor-sim: --delay takes a whole number, not 'soon' (see velkor-sim --help)\n"},
      {{"--silent-after", "-1"}, "velkor-sim: --silent-after takes a whole number, not '-1' (see velkor-sim --help)\n"},
      {{"--baud", "0"}, "velkor-sim: --baud must be at least 1 (see velkor-sim --help)\n"},
      {{"--log"}, "velkor-sim: --log needs a value (see velkor-sim --help)\n"},
      {{"--parity", "even"}, "velkor-sim: unknown option '--parity' (see velkor-sim --help)\n"},
  };
  for (const Case& c : cases) {
    // The simulator keeps running once it accepts its arguments, so a bad value let through would
    // end at this limit with a status other than 2.
    ProgramResult run = RunProgram(SimPath(), c.args, {}, 20);
    EXPECT_EQ(run.exitCode, 2) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

// Status 1 sets this apart from wrong arguments, which give 2. Reading the file back shows that
// the refusal came before any change to it.
TEST(SimProgramTest, RefusesToReplaceAFileWithItsLink) {
  TempDir dir;
  WriteFileBytes(dir.File("taken"), "keep me");
  ProgramResult run = RunProgram(SimPath(), {"--link", dir.File("taken")}, {}, 20);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "velkor-sim: " + dir.File("taken") + " exists and is not a symbolic link\n");
  EXPECT_EQ(ReadFileBytes(dir.File("taken")), "keep me");
}

// The PC's side of a download, byte by byte over the real line.
class LineClient {
 public:
  explicit LineClient(const std::string& device) { m_open = m_port.Open(device, 9600); }
  bool open() const { return m_open; }

  // Sends `bytes` and returns the one answer byte, or -1 after 10 s.
  int Exchange(const std::vector<std::uint8_t>& bytes) {
    // Nothing here drops bytes already waiting, so an answer left unread would be taken for the
    // answer to the next exchange.
    Send(bytes);
    return Answer();
  }
  void Send(const std::vector<std::uint8_t>& bytes) { m_port.Write(bytes.data(), static_cast<int>(bytes.size())); }
  // The result is an int so that -1 stays distinct from every byte value, 0xFF included.
  int Answer() {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      std::uint8_t byte = 0;
      if (m_port.BytesWaiting() > 0 && m_port.Read(&byte, 1) == 1) return byte;
      usleep(1000);
    }
    return -1;
  }

 private:
  CSerialPort m_port;
  bool m_open = false;
};

// The command goes first, the body from index 1 and the trailer last: a body of 16 bytes makes a
// packet of 18, with the trailer at index 17.
std::vector<std::uint8_t> Packet(std::uint8_t command, const std::vector<std::uint8_t>& body, std::uint8_t trailer) {
  std::vector<std::uint8_t> packet(body.size() + 2);
  packet.front() = command;
  std::copy(body.begin(), body.end(), packet.begin() + 1);
  packet.back() = trailer;
  return packet;
}

std::vector<std::uint8_t> Packet(std::uint8_t command, const std::vector<std::uint8_t>& body) {
  // XorCheck is given no length, so the body must hold as many bytes as it reads; the callers here
  // pass 16.
  return Packet(command, body, wire::XorCheck(body.data()));
}

TEST(SimProgramTest, StoresAProgramReceivedOverTheLine) {
  TempDir dir;
  SimProcess sim({"--store", dir.File("store"), "--repeat-every", "2"});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  LineClient pc(sim.device());
  ASSERT_TRUE(pc.open());
  std::vector<std::uint8_t> number(16, 0), a(16), b(16, 0xA5);
  // This 7 is what names the stored file program-007.bin.
  number[1] = 7;
  // Rising values 0, 3, 6 up to 45 would show bytes stored out of order, which the constant second
  // block cannot.
  for (int i = 0; i < 16; ++i) a[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 3);
  EXPECT_EQ(pc.Exchange({0x02}), 0x02);
  EXPECT_EQ(pc.Exchange(Packet(0x12, number, 0x00)), 0x12);
  EXPECT_EQ(pc.Exchange(Packet(0x03, a)), 0x03);
  // With --repeat-every 2 the second data packet is answered with 0x5A instead of its command, and
  // the client sends it again. The refused copy must not be stored as well.
  EXPECT_EQ(pc.Exchange(Packet(0x03, b)), 0x5A);  // every 2nd data packet
  EXPECT_EQ(pc.Exchange(Packet(0x03, b)), 0x03);
  pc.Send({0x04});
  // The end byte gets no answer; the files show it arrived.
  std::string stored = dir.File("store/program-007.bin");
  // Wait before stopping: as the end byte is not answered, an immediate Stop could overtake it.
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!FileExists(stored) && Clock::now() < deadline) usleep(2000);
  // The wait above only shows that the file exists; after the simulator has exited, its contents
  // are final.
  EXPECT_EQ(sim.Stop(), 0);

  // 32 bytes: the first block, then the repeated one a single time.
  std::string expected(a.begin(), a.end());
  expected.append(b.begin(), b.end());
  EXPECT_EQ(ReadFileBytes(stored), expected);
}

TEST(SimProgramTest, APacketLeftUnfinishedByAClosedPortDoesNotSwallowTheNextConnect) {
  SimProcess sim;
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  {
    // The inner scope ends this client, and with it its use of the port, before the next one opens
    // the device.
    LineClient pc(sim.device());
    ASSERT_TRUE(pc.open());
    EXPECT_EQ(pc.Exchange({0x02}), 0x02);
    // Four bytes of the 18 in a number packet. Were the simulator still waiting for the other 14,
    // it would take the 0x01 sent below as part of the body, and Exchange would return -1 after 10
    // s.
    pc.Send({0x12, 0x00, 0x01, 0x00});
  }
  usleep(200000);  // as long as a user takes to run the next command, and less than the 2 s quiet rule
  LineClient again(sim.device());
  ASSERT_TRUE(again.open());
  EXPECT_EQ(again.Exchange({0x01}), 0x01);
  EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
}  // namespace velkor::test

// CSerialPort over the Windows communications calls, run on Windows or
// under Wine. The cases that need a simulated controller run when
// VELKOR_TEST_COM names a COM port velkor-sim serves (the Wine serial script
// maps one to the simulator's pseudo-terminal); the others need no port.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "link/PortScan.h"
#include "link/SerialPort.h"
#include "support/LinkStatePlacer.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

struct OpenFailureCase {
  const char* name;
  std::string port;  // empty: a plain file
  int baud;
  std::string reason;
};

class Win32OpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(Win32OpenFailureTest, FailsWithTheReasonLinuxGivesAndStaysClosed) {
  // A copy, because the plain-file row gets its path only once the temporary folder exists.
  OpenFailureCase c = GetParam();
  test::TempDir dir;
  if (c.port.empty()) {
    c.port = dir.File("plain-file");
    test::WriteFileBytes(c.port, "x");
  }
  CSerialPort port;
  // Sets a link state beforehand, so the last check can show that neither the failed open nor the
  // calls on the closed port change it.
  test::PlaceLinkState(port, LINK_WAIT_START);
  EXPECT_FALSE(port.Open(c.port, c.baud));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.LastOpenError(), c.port + ": " + c.reason);
  const std::uint8_t byte = 0x01;
  // On a closed port both calls answer 0, not a negative error value.
  EXPECT_EQ(port.Write(&byte, 1), 0);
  EXPECT_EQ(port.BytesWaiting(), 0);
  EXPECT_EQ(port.LinkState(), LINK_WAIT_START);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, Win32OpenFailureTest,
    ::testing::Values(OpenFailureCase{"Missing", "COM97", 9600, "no such device"},
                      OpenFailureCase{"MissingAboveNine", "COM197", 9600, "no such device"},
                      OpenFailureCase{"MissingInTheDeviceNamespace", "\\\\.\\COM97", 9600, "no such device"},
                      OpenFailureCase{"PlainFile", "", 9600, "not a serial device"},
                      OpenFailureCase{"NoBaudRate", "COM97", 0, "unsupported baud rate 0"}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& test) { return std::string(test.param.name); });

// The loop passes on a machine without ports; the checks after it hold there as well.
TEST(Win32PortScanTest, ListsPresentComPortsInNumberOrder) {
  std::vector<SerialPortFound> ports = ScanSerialPorts();
  for (const SerialPortFound& port : ports) {
    EXPECT_GT(ComPortNumber(port.device), 0) << port.device;
    EXPECT_TRUE(SerialDeviceExists(port.device)) << port.device;
    EXPECT_TRUE(SerialDeviceExists("\\\\.\\" + port.device)) << port.device;
  }
  // Ordered by number, not by text: COM2 comes before COM10, which a plain string sort would
  // reverse.
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(), [](const SerialPortFound& a, const SerialPortFound& b) {
    return ComPortNumber(a.device) < ComPortNumber(b.device);
  }));
  EXPECT_FALSE(SerialDeviceExists("COM97"));
  EXPECT_EQ(DefaultComDevice(1), "COM1");
  EXPECT_EQ(DefaultComDevice(12), "COM12");
}

// A COM port velkor-sim serves, or the test is skipped.
class SimulatedComPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* name = std::getenv("VELKOR_TEST_COM");
    if (!name || !*name) GTEST_SKIP() << "VELKOR_TEST_COM names no port served by velkor-sim";
    m_name = name;
    // A fatal failure or a skip in SetUp keeps the test body from running, so the tests can rely
    // on an open port.
    ASSERT_TRUE(m_port.Open(m_name, 9600)) << m_port.LastOpenError();
  }

  // Waits (generously) until `count` bytes are waiting.
  bool WaitForBytes(int count) {
    // Counts 2 ms per round, 2500 rounds in all; the real limit is longer when Sleep oversleeps.
    for (int waited = 0; waited < 5000; waited += 2) {
      if (m_port.BytesWaiting() >= count) return true;
      Sleep(2);
    }
    return false;
  }

  std::string m_name;
  CSerialPort m_port;
};

TEST_F(SimulatedComPortTest, TheControllerAnswersAndOneReadTakesOneByte) {
  // Three bytes bring three answers, enough to show that reading one leaves two waiting.
  const std::uint8_t connect[] = {0x01, 0x01, 0x01};
  EXPECT_EQ(m_port.Write(connect, 3), 3);
  ASSERT_TRUE(WaitForBytes(3));
  std::uint8_t answer = 0;
  EXPECT_EQ(m_port.Read(&answer, 1), 1);
  EXPECT_EQ(answer, 0x01);
  EXPECT_EQ(m_port.BytesWaiting(), 2);
  std::uint8_t rest[4] = {};
  // Asks for four with two waiting: Read returns what is there and does not hold out for a full
  // buffer. With nothing left it returns 0.
  EXPECT_EQ(m_port.Read(rest, 4), 2);
  EXPECT_EQ(rest[0], 0x01);
  EXPECT_EQ(rest[1], 0x01);
  EXPECT_EQ(m_port.Read(rest, 4), 0);
  const std::uint8_t disconnect = 0x88;
  m_port.Write(&disconnect, 1);
}

TEST_F(SimulatedComPortTest, AnOpenPortIsBusyForASecondOpenUntilClosed) {
  // SetUp already holds this port open through m_port, so both opens compete with a handle in the
  // same process.
  CSerialPort second;
  EXPECT_FALSE(second.Open(m_name, 9600));
  EXPECT_EQ(second.LastOpenError(), m_name + ": device busy (used by another program)");
  // "COM1" and "\\.\COM1" are one port.
  EXPECT_FALSE(second.Open("\\\\.\\" + m_name, 9600));
  // Closing the first handle is what frees the port; the second open then succeeds, at another
  // baud rate.
  m_port.Close();
  EXPECT_TRUE(second.Open(m_name, 4800)) << second.LastOpenError();
}

TEST_F(SimulatedComPortTest, ClosingAndReopeningLeavesThePortUsable) {
  m_port.Close();
  // Reopens at 19200 after the 9600 of SetUp. The exchange below shows that the port carries data
  // again, which a successful Open alone would not.
  ASSERT_TRUE(m_port.Open(m_name, 19200)) << m_port.LastOpenError();
  const std::uint8_t connect = 0x01;
  m_port.Write(&connect, 1);
  ASSERT_TRUE(WaitForBytes(1));
  std::uint8_t answer = 0;
  EXPECT_EQ(m_port.Read(&answer, 1), 1);
  EXPECT_EQ(answer, 0x01);
}

}  // namespace
}  // namespace velkor

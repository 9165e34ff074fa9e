/*
 * Drives a CControllerConnection over a scripted line instead of a real serial port. A test queues
 * bytes in the line's incoming buffer, calls Tick by hand, then reads back the written bytes, the
 * link state, the tick count and the messages. Connect writes 0x01 and waits in LINK_WAIT_ANSWER;
 * each tick then takes one byte until 0x01 turns up, and the twentieth tick gives up. Time is
 * counted in ticks here, so the number of Tick calls decides each outcome. The last test leaves
 * the ticking to ConnectAndWait.
 */
#include "link/Connection.h"

#include <gtest/gtest.h>

#include <memory>

#include "link/RecordingSink.h"
#include "link/TickLoop.h"
#include "support/ScriptedSerialDevice.h"
#include "support/TempDir.h"
#include "support/LinkStatePlacer.h"

namespace velkor {
namespace {

using test::RecordingSink;
using test::ScriptedLine;
using test::ScriptedSerialDevice;

class ConnectionTest : public ::testing::Test {
 protected:
  // The port takes ownership of the scripted device, so the tests look at the line through m_line,
  // which both share.
  ConnectionTest() : m_port(std::make_unique<ScriptedSerialDevice>(m_line)), m_connection(&m_port, m_sink) {}

  void TickTimes(int count) {
    for (int i = 0; i < count; ++i) m_connection.Tick();
  }

  // Members are built in this order and destroyed in reverse. The connection works on m_port and
  // m_sink, and the port's device on m_line, so each has to be declared after what it uses.
  ScriptedLine m_line;
  RecordingSink m_sink;
  CSerialPort m_port;
  CControllerConnection m_connection;
};

TEST_F(ConnectionTest, ConnectSendsTheConnectByteAndWaits) {
  m_connection.Connect("/dev/ttyUSB0");
  EXPECT_TRUE(m_line.open);
  EXPECT_EQ(m_line.openedPath, "/dev/ttyUSB0");
  EXPECT_EQ(m_line.openedBaud, 9600);
  // TakeWritten also empties the record, so a later check sees only the bytes written since.
  EXPECT_EQ(m_line.TakeWritten(), std::vector<std::uint8_t>{0x01});
  EXPECT_EQ(m_port.LinkState(), LINK_WAIT_ANSWER);
  EXPECT_EQ(m_connection.m_nTickCount, 0u);
  EXPECT_FALSE(m_connection.m_bConnected);
  EXPECT_TRUE(m_sink.messages.empty());
}

struct AnswerCase {
  const char* name;
  std::vector<std::uint8_t> answer;  // queued right after the connect
  // One tick reads one byte, so this is the answer's position in the queue counted from 1: {0x5A,
  // 0x00, 0x88, 0x01} connects at tick 4.
  int ticksUntilConnected;
};

class ConnectionAnswerTest : public ConnectionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConnectionAnswerTest, ConnectsAtTheTickThatReadsTheAnswer) {
  const AnswerCase& c = GetParam();
  m_connection.Connect("/dev/ttyUSB0");
  m_line.incoming.assign(c.answer.begin(), c.answer.end());
  // Stops one tick short to pin the exact tick; for a count of 1 no tick runs here at all.
  TickTimes(c.ticksUntilConnected - 1);
  EXPECT_FALSE(m_connection.m_bConnected);
  EXPECT_EQ(m_port.LinkState(), LINK_WAIT_ANSWER);
  m_connection.Tick();
  EXPECT_TRUE(m_connection.m_bConnected);
  EXPECT_EQ(m_port.LinkState(), LINK_CONNECTED);
  // Once connected the tick leaves the line alone.
  m_line.Answer({0x01});
  // Thirty ticks are more than the twenty a handshake is given, so this also shows that the
  // timeout no longer applies once connected.
  TickTimes(30);
  EXPECT_EQ(m_line.incoming.size(), 1u);
  EXPECT_TRUE(m_connection.m_bConnected);
  EXPECT_TRUE(m_sink.messages.empty());
  EXPECT_EQ(m_line.TakeWritten(), std::vector<std::uint8_t>{0x01});
}

// The longest case has 18 stray bytes, which puts the answer at tick 19, the last one that still
// reads.
INSTANTIATE_TEST_SUITE_P(Answers, ConnectionAnswerTest,
                         ::testing::Values(AnswerCase{"AtFirstPoll", {0x01}, 1},
                                           AnswerCase{"AfterAStrayByte", {0x02, 0x01}, 2},
                                           AnswerCase{"AfterThreeStrayBytes", {0x5A, 0x00, 0x88, 0x01}, 4},
                                           AnswerCase{"AtTheLastPoll", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                        0xFF, 0xFF, 0xFF, 0xFF, 0x01},
                                                       19}),
                         [](const ::testing::TestParamInfo<AnswerCase>& test) { return std::string(test.param.name); });

TEST_F(ConnectionTest, NoAnswerFailsOnceAtTheTwentiethTickAndClosesThePort) {
  m_connection.Connect("/dev/ttyUSB0");
  TickTimes(19);
  EXPECT_TRUE(m_sink.messages.empty());
  EXPECT_TRUE(m_line.open);
  EXPECT_EQ(m_port.LinkState(), LINK_WAIT_ANSWER);

  // An answer that arrives for the 20th tick is too late.
  m_line.Answer({0x01});
  m_connection.Tick();
  EXPECT_EQ(m_sink.messages, std::vector<std::string>{"控制器连接：失败！"});
  // The twenty ticks stand for the 10 seconds in this text, half a second each.
  EXPECT_EQ(m_sink.details, std::vector<std::string>{"/dev/ttyUSB0：控制器 10 秒内没有应答"});
  EXPECT_FALSE(m_line.open);
  EXPECT_FALSE(m_port.IsOpen());
  EXPECT_EQ(m_port.LinkState(), LINK_IDLE);
  EXPECT_EQ(m_connection.m_nTickCount, 0u);
  EXPECT_FALSE(m_connection.m_bConnected);

  // Twice the limit again: an idle link must not count towards a second failure message or close
  // the port twice.
  TickTimes(40);
  EXPECT_EQ(m_sink.messages.size(), 1u);
  EXPECT_EQ(m_line.closeCount, 1);
}

TEST_F(ConnectionTest, ReconnectOnAStillOpenPortRepeatsTheHandshake) {
  m_connection.Connect("/dev/ttyUSB0");
  m_line.Answer({0x01});
  TickTimes(5);
  ASSERT_TRUE(m_connection.m_bConnected);
  // Drops the first connect byte, so that the check after the second Connect sees only what that
  // call sent.
  m_line.TakeWritten();

  // OnUpdate clears the connected flag but leaves the port open, which is why the next Connect has
  // no open to do.
  m_connection.OnUpdate();  // a new document
  EXPECT_FALSE(m_connection.m_bConnected);
  EXPECT_TRUE(m_line.open);

  m_port.m_nBaud = 19200;  // changed settings wait for a fresh open
  m_connection.Connect("/dev/ttyUSB0");
  EXPECT_EQ(m_line.openCount, 1);
  EXPECT_EQ(m_line.openedBaud, 9600);
  EXPECT_EQ(m_line.TakeWritten(), std::vector<std::uint8_t>{0x01});
  EXPECT_EQ(m_connection.m_nTickCount, 0u);
  EXPECT_EQ(m_port.LinkState(), LINK_WAIT_ANSWER);

  // The count restarted: 19 more polls before giving up.
  TickTimes(18);
  // Read at the nineteenth tick since the second Connect. Had the count carried over from the
  // first handshake, this tick would have given up instead.
  m_line.Answer({0x01});
  m_connection.Tick();
  EXPECT_TRUE(m_connection.m_bConnected);
  EXPECT_TRUE(m_sink.messages.empty());
}

TEST_F(ConnectionTest, DisconnectSendsExactlyTheDisconnectByteAndCloses) {
  m_connection.Connect("/dev/ttyUSB0");
  m_line.Answer({0x01});
  m_connection.Tick();
  m_line.TakeWritten();

  m_connection.Disconnect();
  EXPECT_EQ(m_line.TakeWritten(), std::vector<std::uint8_t>{0x88});
  EXPECT_FALSE(m_line.open);
  EXPECT_EQ(m_line.closeCount, 1);
  EXPECT_FALSE(m_connection.m_bConnected);
  // Disconnect leaves the link state as it was; m_bConnected and the closed port are what show
  // that the connection has ended.
  EXPECT_EQ(m_port.LinkState(), LINK_CONNECTED);
  EXPECT_TRUE(m_sink.messages.empty());
}

TEST_F(ConnectionTest, OpenFailureNamesThePortAndKeepsTheReasonApart) {
  // Starts from a connected state and flag, so that the checks below can tell what a failed open
  // changes: the flag is cleared, the link state stays.
  test::PlaceLinkState(m_port, LINK_CONNECTED);
  m_line.failOpen = true;
  m_line.failReason = "device busy (used by another program)";
  m_connection.m_bConnected = true;

  m_connection.Connect("/dev/ttyUSB3");
  EXPECT_EQ(m_sink.messages, std::vector<std::string>{"串口 /dev/ttyUSB3 打开失败"});
  EXPECT_EQ(m_sink.details, std::vector<std::string>{"/dev/ttyUSB3: device busy (used by another program)"});
  EXPECT_TRUE(m_line.written.empty());
  EXPECT_EQ(m_port.LinkState(), LINK_CONNECTED);
  EXPECT_FALSE(m_connection.m_bConnected);
  EXPECT_FALSE(m_port.IsOpen());
}

TEST_F(ConnectionTest, ConnectWithoutANameUsesThePortNumber) {
  // An empty configuration directory keeps the user's own settings from changing which device a
  // COM number leads to.
  test::TempDir config;
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  m_port.m_nPort = 3;
  m_line.failOpen = true;
  m_connection.Connect();
  // The message uses the COM name and the detail the device, whose number is one lower: port 3 is
  // COM3 and /dev/ttyS2.
  EXPECT_EQ(m_sink.messages, std::vector<std::string>{"串口 COM3 打开失败"});
  EXPECT_EQ(m_sink.details, std::vector<std::string>{"/dev/ttyS2: No such file or directory"});

  m_line.failOpen = false;
  m_port.m_nPort = 1;
  m_connection.Connect();
  EXPECT_EQ(m_line.openedPath, "/dev/ttyS0");
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ConnectionTest, TickNoticesADownloadThatGaveUpAndIgnoresOneThatRuns) {
  m_connection.Connect("/dev/ttyUSB0");
  m_line.Answer({0x01});
  m_connection.Tick();
  ASSERT_TRUE(m_connection.m_bConnected);

  // In both download states the tick must neither take the queued byte, which belongs to the
  // download, nor time out, although 25 ticks exceed the handshake's limit.
  for (int state : {LINK_WAIT_START, LINK_SENDING}) {
    test::PlaceLinkState(m_port, state);
    m_line.Answer({0x02});
    TickTimes(25);
    EXPECT_TRUE(m_connection.m_bConnected);
    EXPECT_EQ(m_line.incoming.size(), 1u) << "state " << state;
    m_line.incoming.clear();
  }

  // Sets up by hand what a failed download leaves behind: an idle link and a closed port. The tick
  // then only clears the flag, without a message of its own.
  test::PlaceLinkState(m_port, LINK_IDLE);
  m_port.Close();
  m_connection.Tick();
  EXPECT_FALSE(m_connection.m_bConnected);
  EXPECT_TRUE(m_sink.messages.empty());
}

// With --fast the answer that is already there is taken at once; at the
// controller's timing it waits for the first tick.
TEST(ConnectAndWaitTest, AnAnswerPacedHandshakeTakesTheAnswerBeforeTheFirstTick) {
  for (const bool answerPaced : {false, true}) {
    test::ScriptedLine line;
    line.Answer({0x7E, 0x01});
    test::RecordingSink sink;
    CSerialPort port(std::make_unique<test::ScriptedSerialDevice>(line));
    CControllerConnection connection(&port, sink);
    // No answer is queued later, so both runs must find the 0x01 behind the stray byte already on
    // the line.
    EXPECT_TRUE(ConnectAndWait(connection, "/dev/ttyX", answerPaced)) << answerPaced;
    EXPECT_EQ(port.LinkState(), LINK_CONNECTED) << answerPaced;
    // At the tick one byte a tick: the stray byte, then the answer.
    EXPECT_EQ(connection.m_nTickCount, answerPaced ? 0u : 2u) << answerPaced;
    EXPECT_EQ(line.written, (std::vector<std::uint8_t>{0x01})) << answerPaced;
  }
}

}  // namespace
}  // namespace velkor

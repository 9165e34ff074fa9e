// The controller session as the desktop program and velkor drive it: which
// commands it offers, what goes on the line, what the user is told, and how
// the handshake, a download and a stop keep out of each other's way.

#include "link/ControllerSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "downloads/TransferHarness.h"
#include "compiler/Translate.h"
#include "link/ProgramDownload.h"
#include "link/RecordingSink.h"
#include "support/ScriptedSerialDevice.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::ScriptedLine;
using Bytes = std::vector<std::uint8_t>;

// connect, download, disconnect: '1' where offered.
std::string Offered(const CControllerSession& session) {
  return std::string(session.CanConnect() ? "1" : "0") + (session.CanDownload() ? "1" : "0") +
         (session.CanDisconnect() ? "1" : "0");
}

class ControllerSessionTest : public ::testing::Test {
 protected:
  ControllerSessionTest() {
    // COMn leads to /dev/ttyS<n-1> without a configuration file.
    ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
  }
  ~ControllerSessionTest() override { ::unsetenv("XDG_CONFIG_HOME"); }

  // Connects through the settings' port and lets the controller answer.
  void ConnectAnswered() {
    m_session.Connect();
    m_line.Answer({0x01});
    ASSERT_EQ(m_session.Tick(), LinkChange::ANSWERED);
    m_line.TakeWritten();
  }

  test::TempDir m_config;
  ScriptedLine m_line;
  test::RecordingSink m_sink;
  CControllerSession m_session{m_sink, std::make_unique<test::ScriptedSerialDevice>(m_line)};
};

TEST_F(ControllerSessionTest, TheCommandsOfferedFollowTheHandshakeAndANewDocument) {
  EXPECT_EQ(Offered(m_session), "100");
  m_session.ChooseSettings("COM2", 19200);
  m_session.Connect();
  EXPECT_EQ(m_line.openedPath, "/dev/ttyS1");
  EXPECT_EQ(m_line.openedBaud, 19200);
  EXPECT_EQ(m_line.TakeWritten(), Bytes{0x01});
  EXPECT_EQ(m_session.LinkState(), LINK_WAIT_ANSWER);
  EXPECT_EQ(Offered(m_session), "100");

  m_line.Answer({0x01});
  EXPECT_EQ(m_session.Tick(), LinkChange::ANSWERED);
  EXPECT_EQ(m_session.LinkState(), LINK_CONNECTED);
  EXPECT_EQ(Offered(m_session), "011");
  EXPECT_EQ(m_session.Tick(), LinkChange::NONE);

  // A new document: the user connects again on the port still open.
  m_session.NewDocument();
  EXPECT_EQ(Offered(m_session), "100");
  EXPECT_TRUE(m_session.IsPortOpen());
  ConnectAnswered();
  EXPECT_EQ(m_line.openCount, 1);

  m_session.Disconnect();
  EXPECT_EQ(m_line.TakeWritten(), Bytes{0x88});
  EXPECT_FALSE(m_session.IsPortOpen());
  EXPECT_EQ(Offered(m_session), "100");
  EXPECT_TRUE(m_sink.messages.empty());
}

TEST_F(ControllerSessionTest, APortThatDoesNotOpenIsNamedAsTheUserWroteIt) {
  struct Case {
    std::string portText;
    int number;
    std::string device;
  };
  const Case cases[] = {
      {"COM7", 7, "/dev/ttyS6"},
      {"COM12", 12, "/dev/ttyS11"},
      {"COM3x", 3, "/dev/ttyS2"},  // the number is read as far as it goes
  };
  m_line.failOpen = true;
  for (const Case& c : cases) {
    m_sink.messages.clear();
    m_sink.details.clear();
    m_session.ChooseSettings(c.portText, 4800);
    EXPECT_EQ(m_session.PortNumber(), c.number);
    EXPECT_EQ(m_session.PortText(), c.portText);
    m_session.Connect();
    EXPECT_EQ(m_sink.messages, std::vector<std::string>{"串口 " + c.portText + " 打开失败"});
    EXPECT_EQ(m_sink.details, std::vector<std::string>{c.portText + " \u2192 " + c.device + ": No such file or directory"});
    EXPECT_TRUE(m_line.written.empty());
    EXPECT_EQ(m_session.LinkState(), LINK_IDLE);
    EXPECT_EQ(m_session.Tick(), LinkChange::NONE);
    EXPECT_EQ(Offered(m_session), "100");
  }
}

TEST_F(ControllerSessionTest, AnUnansweredHandshakeGivesUpAtTheTwentiethTick) {
  m_session.Connect();
  for (int tick = 1; tick < 20; ++tick) ASSERT_EQ(m_session.Tick(), LinkChange::NONE) << tick;
  EXPECT_EQ(m_session.Tick(), LinkChange::NO_ANSWER);
  EXPECT_EQ(m_sink.messages, std::vector<std::string>{"控制器连接：失败！"});
  EXPECT_FALSE(m_session.IsPortOpen());
  EXPECT_EQ(Offered(m_session), "100");
}

class SessionTransferTest : public ControllerSessionTest {
 protected:
  SessionTransferTest() {
    test::WriteFileBytes(m_path, g_strObjHeader + std::string(16, '\x11'));
    m_download.m_strFilePath = m_path;
    m_download.m_bSendWithoutEnd = true;  // one record and no END: the shortest body that is sent
  }

  test::TempDir m_dir;
  std::string m_path = m_dir.File("prog.qzo");
  test::TransferRecorder m_host;
  CProgramDownload m_download{m_sink, m_host, m_host};
};

TEST_F(SessionTransferTest, TheHandshakeTickLeavesARunningDownloadAloneAndSeesItFail) {
  ConnectAnswered();
  ASSERT_TRUE(m_session.StartTransfer(m_download));
  EXPECT_TRUE(m_session.IsTransferring());
  EXPECT_EQ(m_line.TakeWritten(), Bytes{0x02});
  // An answer that is the download's stays on the line for the download.
  m_line.Answer({0x02});
  EXPECT_EQ(m_session.Tick(), LinkChange::NONE);
  EXPECT_EQ(m_line.incoming.size(), 1u);
  EXPECT_EQ(Offered(m_session), "011");

  m_session.TickTransfer();
  EXPECT_EQ(m_line.TakeWritten().front(), 0x12);  // the program number packet
  for (std::uint32_t i = 0; i < CProgramDownload::SILENCE_TICKS; ++i) m_session.TickTransfer();
  EXPECT_FALSE(m_session.IsTransferring());
  EXPECT_EQ(m_sink.messages, std::vector<std::string>{"控制器无应答！"});
  EXPECT_FALSE(m_session.IsPortOpen());
  EXPECT_EQ(m_session.LinkState(), LINK_IDLE);
  EXPECT_EQ(m_session.Tick(), LinkChange::LOST);
  EXPECT_EQ(Offered(m_session), "100");
}

TEST_F(SessionTransferTest, AStopEndsTheDownloadWithoutAMessageAndClosesThePort) {
  ConnectAnswered();
  ASSERT_TRUE(m_session.StartTransfer(m_download));
  m_session.Stop();
  EXPECT_FALSE(m_session.IsTransferring());
  EXPECT_FALSE(m_download.Succeeded());
  EXPECT_FALSE(m_session.IsPortOpen());
  EXPECT_EQ(m_session.LinkState(), LINK_IDLE);
  EXPECT_EQ(Offered(m_session), "100");
  EXPECT_TRUE(m_sink.messages.empty());
  EXPECT_EQ(m_host.events.back(), "end failed");
}

TEST_F(SessionTransferTest, ADownloadThatFailsItsChecksSendsNothing) {
  ConnectAnswered();
  m_download.m_strFilePath = m_dir.File("missing.qzo");
  EXPECT_FALSE(m_session.StartTransfer(m_download));
  EXPECT_FALSE(m_session.IsTransferring());
  EXPECT_TRUE(m_line.written.empty());
  EXPECT_EQ(m_session.LinkState(), LINK_CONNECTED);
  EXPECT_EQ(m_sink.messages, std::vector<std::string>{"不能打开文件:" + m_dir.File("missing.qzo") + " !"});
}

}  // namespace
}  // namespace velkor

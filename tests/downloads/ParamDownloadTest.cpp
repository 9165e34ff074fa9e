/*
 * Plays the controller's side of a register download against CParamDownload and compares the bytes
 * sent, the link state and the recorded events. Start sends 0x05; the answers 0x05 and 0x15 then
 * bring the page packet and the first four registers, each 0x06 brings the next four, and 0x07
 * ends the exchange. A packet is a command byte, 16 body bytes and a trailing byte. The order and
 * number of calls matter, because an Answer uses up a tick just as silence does, and the timed
 * repeat and time-out depend on the count.
 */
#include "link/ParamDownload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "downloads/TransferHarness.h"
#include "files/RegisterFormat.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::Hex;
using test::Packet;

const std::vector<std::uint8_t> PAGE_ONE = Hex("0001 0000 0000 0000 0000 0000 0000 0000");

// Members are built in the order declared: path needs dir, and download takes h.recorder, so h
// must stay above it.
class ParamDownloadTest : public ::testing::Test {
 protected:
  ParamDownloadTest() { download.m_pSerial = &h.port; }

  void WriteRegisters(const std::string& afterHeader) {
    test::WriteFileBytes(path, g_strParHeader + "\r\n" + afterHeader);
    download.m_strFilePath = path;
  }

  test::TempDir dir;
  std::string path = dir.File("par.dat");
  test::TransferHarness h;
  CParamDownload download{h.recorder, h.recorder, h.recorder};
};

// Values go out as 32-bit two's complement, high byte first: 100000 becomes 000186A0 and -2
// becomes FFFFFFFE. Eight registers at four a packet make two data packets, so the second 0x06
// finds nothing left and brings 0x07.
TEST_F(ParamDownloadTest, CompleteExchangeOfEightRegisters) {
  WriteRegisters(
      "[S0000] = 0\r\n[S0001] = 1\r\n[S0002] = 2\r\n[S0003] = 3\r\n"
      "[S0004] = 4\r\n[S0005] = 100000\r\n[S0006] = -2\r\n[S0007] = 7\r\n");
  ASSERT_TRUE(download.Start());
  EXPECT_EQ(h.line.TakeWritten(), Hex("05"));
  EXPECT_EQ(h.port.LinkState(), LINK_WAIT_START);
  EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"hidden", "progress shown", "range 1024", "step size 1"}));

  EXPECT_EQ(h.Answer(download, 0x05), Packet(0x15, PAGE_ONE, 0x55));
  EXPECT_EQ(h.Answer(download, 0x15), Packet(0x06, Hex("00000000 00000001 00000002 00000003"), 0x55));
  EXPECT_EQ(h.port.LinkState(), LINK_SENDING);
  EXPECT_EQ(h.Answer(download, 0x06), Packet(0x06, Hex("00000004 000186A0 FFFFFFFE 00000007"), 0x55));
  EXPECT_EQ(h.Answer(download, 0x06), Hex("07"));
  EXPECT_EQ(h.Settle(download), Hex(""));

  EXPECT_EQ(h.port.LinkState(), LINK_CONNECTED);
  EXPECT_TRUE(download.Succeeded());
  EXPECT_TRUE(h.recorder.messages.empty());
  EXPECT_EQ(h.recorder.steps, 1);  // only packets sent in answer to 0x06 step
  EXPECT_EQ(h.recorder.events.back(), "end ok");
  EXPECT_EQ(h.Silence(download, 200), Hex(""));
}

// Digits are read up to the first other character, so 12abc gives 0x0C. The line without a value
// and the empty line both give 0 but keep their places. Five registers need a second packet, which
// starts with 305419896 = 0x12345678.
TEST_F(ParamDownloadTest, ValuesAreReadLikeTheControllerAndTheLastPacketIsZeroPadded) {
  // LF and CR LF line ends mixed; the empty line is a register, not the end.
  WriteRegisters("[S0000] = -1\n[S0001] = 12abc\r\nshort\r\n\r\n[S0004] = 305419896");
  // 70000 - 65536 = 4464 = 0x1170, the page number expected in the next packet.
  download.m_strPageNo = "70000";  // taken as 16 bits
  ASSERT_TRUE(download.Start());
  h.line.TakeWritten();
  EXPECT_EQ(h.Answer(download, 0x05), Packet(0x15, Hex("1170 0000 0000 0000 0000 0000 0000 0000"), 0x55));
  EXPECT_EQ(h.Answer(download, 0x15), Packet(0x06, Hex("FFFFFFFF 0000000C 00000000 00000000"), 0x55));
  EXPECT_EQ(h.Answer(download, 0x06), Packet(0x06, Hex("12345678 00000000 00000000 00000000"), 0x55));
  EXPECT_EQ(h.Answer(download, 0x06), Hex("07"));
}

TEST_F(ParamDownloadTest, HeaderOnlyFileEndsRightAfterThePage) {
  WriteRegisters("");
  ASSERT_TRUE(download.Start());
  h.line.TakeWritten();
  h.Answer(download, 0x05);
  EXPECT_EQ(h.Answer(download, 0x15), Hex("07"));
  h.Settle(download);
  EXPECT_EQ(h.port.LinkState(), LINK_CONNECTED);
  EXPECT_EQ(h.recorder.events.back(), "end ok");
  EXPECT_EQ(h.recorder.steps, 0);
}

// The trailing byte tells the two kinds of repeat apart: one asked for with 0x5A keeps 0x55, the
// one sent after 100 ticks carries 0x00. Before 0x15 a 0x5A also resets the count; afterwards it
// just uses up a tick.
TEST_F(ParamDownloadTest, RepeatsCarry55OnRequestAnd00OnTheTimedRepeat) {
  WriteRegisters("[S0000] = 9\r\n[S0001] = 8\r\n[S0002] = 7\r\n[S0003] = 6\r\n[S0004] = 5\r\n");
  ASSERT_TRUE(download.Start());
  h.line.TakeWritten();
  const std::vector<std::uint8_t> zeros(16, 0);
  EXPECT_EQ(h.Answer(download, 0x5A), Packet(0x15, zeros, 0x55));  // nothing built yet
  EXPECT_EQ(h.Answer(download, 0x33), Hex(""));
  EXPECT_EQ(h.Answer(download, 0x05), Packet(0x15, PAGE_ONE, 0x55));
  EXPECT_EQ(h.Answer(download, 0x5A), Packet(0x15, PAGE_ONE, 0x55));
  std::vector<std::uint8_t> first = Packet(0x06, Hex("00000009 00000008 00000007 00000006"), 0x55);
  EXPECT_EQ(h.Answer(download, 0x15), first);
  EXPECT_EQ(h.Answer(download, 0x5A), first);
  EXPECT_EQ(h.recorder.steps, 0);
  // Ticks since the 0x5A that last reset the count: 0x15, 0x5A, and now silence.
  EXPECT_EQ(h.Silence(download, 97), Hex(""));
  std::vector<std::uint8_t> timedRepeat = first;
  timedRepeat.back() = 0x00;
  EXPECT_EQ(h.Silence(download, 1), timedRepeat);
  // The timed repeat went out at tick 100 and did not restart the count, so 699 more ticks reach
  // 799 quietly and the next one, tick 800, ends the transfer.
  EXPECT_EQ(h.Silence(download, 699), Hex(""));
  EXPECT_TRUE(h.recorder.messages.empty());
  EXPECT_EQ(h.Silence(download, 1), Hex(""));
  EXPECT_EQ(h.recorder.messages, std::vector<std::string>{"控制器无应答！"});
  EXPECT_EQ(h.port.LinkState(), LINK_IDLE);
  EXPECT_FALSE(h.port.IsOpen());
  std::vector<std::string> tail(h.recorder.events.end() - 2, h.recorder.events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"progress closed", "end failed"}));
}

TEST_F(ParamDownloadTest, SilentControllerGetsOneTimedRepeatOfThePageThenTheTimeOut) {
  WriteRegisters("[S0000] = 1\r\n");
  ASSERT_TRUE(download.Start());
  h.line.TakeWritten();
  EXPECT_EQ(h.Silence(download, 99), Hex(""));
  // The page block has not been built: the repeat carries the initial zeros.
  EXPECT_EQ(h.Silence(download, 1), Packet(0x15, std::vector<std::uint8_t>(16, 0), 0x00));
  EXPECT_EQ(h.Silence(download, 699), Hex(""));
  EXPECT_TRUE(download.IsRunning());
  h.Silence(download, 1);
  EXPECT_FALSE(download.IsRunning());
  EXPECT_EQ(h.recorder.messages, std::vector<std::string>{"控制器无应答！"});
  EXPECT_FALSE(h.line.open);
}

// Twelve empty lines are twelve zero registers, enough for three packets, so the second 0x06 still
// has data to send. Each 0x06 sets the count back: the 799 ticks after it include a new timed
// repeat at tick 100, and tick 800 ends the transfer.
TEST_F(ParamDownloadTest, DataAnswerRestartsTheCount) {
  WriteRegisters(std::string(12, '\n'));
  ASSERT_TRUE(download.Start());
  h.Answer(download, 0x05);
  h.Answer(download, 0x15);
  h.Answer(download, 0x06);
  h.line.TakeWritten();
  std::vector<std::uint8_t> timedRepeat = Packet(0x06, std::vector<std::uint8_t>(16, 0), 0x00);
  EXPECT_EQ(h.Silence(download, 100), timedRepeat);
  EXPECT_EQ(h.Answer(download, 0x06), Packet(0x06, std::vector<std::uint8_t>(16, 0), 0x55));
  EXPECT_EQ(h.Silence(download, 799), timedRepeat);
  EXPECT_TRUE(download.IsRunning());
  h.Silence(download, 1);
  EXPECT_FALSE(download.IsRunning());
}

TEST_F(ParamDownloadTest, FilesThatCannotBeSentAreRefusedBeforeAnythingIsSent) {
  const struct {
    const char* what;
    bool exists;
    std::string contents;
    std::string message;
  } cases[] = {
      {"missing", false, "", "不能打开文件:" + dir.File("par.dat") + " !"},
      {"empty", true, "", "文件格式错误！"},
      {"header with a blank after it", true, g_strParHeader + " \r\n[S0000] = 1\r\n", "文件格式错误！"},
      {"object file", true, "This is VKR200S.qzo!\x06\x00", "文件格式错误！"},
  };
  // A fresh harness for each case keeps messages and sent bytes out of the next one. Removing the
  // file first lets the exists field alone decide whether it is there.
  for (const auto& c : cases) {
    ::unlink(path.c_str());
    if (c.exists) test::WriteFileBytes(path, c.contents);
    test::TransferHarness fresh;
    CParamDownload one{fresh.recorder, fresh.recorder, fresh.recorder};
    one.m_pSerial = &fresh.port;
    one.m_strFilePath = path;
    EXPECT_FALSE(one.Start()) << c.what;
    EXPECT_EQ(fresh.recorder.messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(fresh.recorder.events.empty()) << c.what;
    EXPECT_EQ(fresh.line.TakeWritten(), Hex("")) << c.what;
  }
}

}  // namespace
}  // namespace velkor

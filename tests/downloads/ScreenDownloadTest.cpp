/*
 * Takes CScreenDownload from a bitmap to the last block sent, with the test playing the
 * controller. Start checks the numbers, converts the bitmap, writes the result to a data file
 * below XDG_DATA_HOME and sends 0x08. The answers 0x08 and 0x18 then bring the header packet and
 * the first block, each 0x09 the next, and 0x0A closes; header and data packets end in the XOR of
 * their body. Silence has two limits, 200 ticks while waiting for the first 0x08 and 800 once
 * blocks are being sent.
 */
#include "link/ScreenDownload.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <cstdlib>

#include "downloads/TransferHarness.h"
#include "support/BitmapMaker.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::Hex;
using test::Packet;
using test::XorOf;

// A picture with something different in every 8-pixel column and row, so a
// block sent from the wrong place shows.
bool Pattern(int x, int y) { return ((x * 3 + y * 5) % 7) < 3 || x == y % 64; }

class ScreenDownloadTest : public ::testing::Test {
 protected:
  ScreenDownloadTest() {
    // The old value is copied because setenv may invalidate the pointer that getenv returned. The
    // flag keeps an unset variable apart from one set to an empty string, which the destructor has
    // to restore differently.
    const char* old = std::getenv("XDG_DATA_HOME");
    if (old) m_savedDataHome = old;
    m_hadDataHome = old != nullptr;
    ::setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    test::WriteFileBytes(bmpPath, test::MakeScreenBitmap(Pattern));
    download.m_pSerial = &h.port;
    download.m_strFilePath = bmpPath;
  }
  // The environment belongs to the whole process, so without this a later test would be left with
  // a data folder inside a deleted directory.
  ~ScreenDownloadTest() override {
    if (m_hadDataHome) ::setenv("XDG_DATA_HOME", m_savedDataHome.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
  }

  std::string DatPath() const { return dir.File("data/VelkorPC/dat01.dat"); }

  test::TempDir dir;
  std::string bmpPath = dir.File("screen.bmp");
  test::TransferHarness h;
  CScreenDownload download{h.recorder, h.recorder, h.recorder};

 private:
  std::string m_savedDataHome;
  bool m_hadDataHome = false;
};

TEST_F(ScreenDownloadTest, CompleteExchangeStreamsTheConvertedScreen) {
  download.m_nScreenKind = SCREEN_KIND_PARAM;
  download.m_strScreenNo = "5";
  download.m_strReg[0] = "10";
  download.m_strReg[1] = "11";
  download.m_strReg[2] = "12";
  download.m_strReg[3] = "4095";
  ASSERT_TRUE(download.Start());
  EXPECT_EQ(h.line.TakeWritten(), Hex("08"));
  EXPECT_EQ(h.port.LinkState(), LINK_WAIT_START);
  EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"hidden", "progress shown", "range 64", "step size 1"}));

  // The expected bytes come from ReadBitmapScreen, so this test pins the data file and the order
  // of the blocks rather than how pixels become bytes.
  BitmapReadResult expected = ReadBitmapScreen(bmpPath);
  ASSERT_TRUE(expected.ok);
  std::string datBytes = test::ReadFileBytes(DatPath());
  EXPECT_EQ(datBytes, std::string(expected.data.begin(), expected.data.end()));

  // The header holds 16-bit words, high byte first: 1 for this kind, screen 5, then the four
  // registers, with 4095 as 0FFF. The XOR of these bytes is F9.
  EXPECT_EQ(h.Answer(download, 0x08), Packet(0x18, Hex("00010005 000A000B 000C0FFF 00000000"), 0xF9));
  std::uint8_t answer = 0x18;
  for (int block = 0; block < SCREEN_BLOCKS; ++block) {
    std::vector<std::uint8_t> body(expected.data.begin() + block * 16, expected.data.begin() + block * 16 + 16);
    ASSERT_EQ(h.Answer(download, answer), Packet(0x09, body, XorOf(body))) << "block " << block;
    EXPECT_EQ(h.port.LinkState(), LINK_SENDING);
    answer = 0x09;
  }
  EXPECT_EQ(h.Answer(download, 0x09), Hex("0A"));
  EXPECT_EQ(h.Settle(download), Hex(""));
  EXPECT_EQ(h.port.LinkState(), LINK_CONNECTED);
  EXPECT_TRUE(download.Succeeded());
  EXPECT_TRUE(h.recorder.messages.empty());
  // A step is recorded when 0x09 brings another block, which happens for blocks 2 to 64. The last
  // 0x09 brings 0x0A and no step.
  EXPECT_EQ(h.recorder.steps, 63);
  EXPECT_EQ(h.recorder.events.back(), "end ok");
  EXPECT_EQ(test::ReadFileBytes(DatPath()), datBytes);  // stays for the next run to overwrite
}

// The screen data file is written before the transfer: a bitmap chosen from
// there, under that name or a hard link, is refused rather than overwritten by
// its own conversion, and nothing is sent.
TEST_F(ScreenDownloadTest, ABitmapThatIsTheScreenDataFileIsRefused) {
  std::filesystem::create_directories(dir.File("data/VelkorPC"));
  const std::string bitmap = test::ReadFileBytes(bmpPath);
  // The hard link gives one file two names, so comparing paths as text would not catch the second
  // pass, where bmpPath is chosen.
  ASSERT_EQ(::link(bmpPath.c_str(), DatPath().c_str()), 0);
  for (const std::string& chosen : {DatPath(), bmpPath}) {
    download.m_strFilePath = chosen;
    h.recorder.messages.clear();
    EXPECT_FALSE(download.Start()) << chosen;
    EXPECT_EQ(h.recorder.messages, std::vector<std::string>{"输出文件 " + DatPath() + " 与输入文件是同一个文件，未写入！"});
    EXPECT_EQ(h.line.TakeWritten(), Hex(""));
    EXPECT_EQ(test::ReadFileBytes(bmpPath), bitmap);
  }
}

// 999 is over the limit of 767 and 5000 over 4095, yet Start accepts both for a boot screen.
// Neither value is sent: the body is 16 zeros.
TEST_F(ScreenDownloadTest, BootScreenIsNotRangeTestedAndSendsAZeroHeader) {
  download.m_nScreenKind = SCREEN_KIND_BOOT;
  download.m_strScreenNo = "999";
  download.m_strReg[0] = "5000";
  ASSERT_TRUE(download.Start());
  h.line.TakeWritten();
  EXPECT_EQ(h.Answer(download, 0x08), Packet(0x18, std::vector<std::uint8_t>(16, 0), 0x00));
}

// Screen 768 and register 4096 are reported although the bitmap is missing too, which shows that
// the numbers are checked first. 767 and 4095 are the highest values accepted, so that case gets
// as far as opening the file.
TEST_F(ScreenDownloadTest, RefusalsComeInOrderAndSendNothing) {
  const struct {
    const char* what;
    int kind;
    const char* screenNo;
    const char* reg;
    std::string bitmap;  // empty: no bitmap file
    std::string message;
  } cases[] = {
      {"status screen 768, no file", SCREEN_KIND_STATUS, "768", "0", "", "液晶画面序号超限！"},
      {"register 4096", SCREEN_KIND_PARAM, "0", "4096", "", "参数序号超限！"},
      {"missing bitmap", SCREEN_KIND_PARAM, "767", "4095", "", "不能打开文件:" + dir.File("screen.bmp") + " !"},
      {"register file as bitmap", SCREEN_KIND_BOOT, "0", "0", "This is Par.dat for VKR200S. By QEN.\r\n",
       "文件格式错误: Identifier ERR!!!"},
      {"truncated bitmap", SCREEN_KIND_STATUS, "1", "0", test::MakeScreenBitmap(Pattern).substr(0, 1000),
       "文件格式错误: File Size ERR!!!"},
  };
  for (const auto& c : cases) {
    ::unlink(bmpPath.c_str());
    if (!c.bitmap.empty()) test::WriteFileBytes(bmpPath, c.bitmap);
    test::TransferHarness fresh;
    CScreenDownload one{fresh.recorder, fresh.recorder, fresh.recorder};
    one.m_pSerial = &fresh.port;
    one.m_strFilePath = bmpPath;
    one.m_nScreenKind = c.kind;
    one.m_strScreenNo = c.screenNo;
    one.m_strReg[2] = c.reg;
    EXPECT_FALSE(one.Start()) << c.what;
    EXPECT_EQ(fresh.recorder.messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_TRUE(fresh.recorder.events.empty()) << c.what;
    EXPECT_EQ(fresh.line.TakeWritten(), Hex("")) << c.what;
    // The data file is not created until the bitmap has been read and accepted, so a refusal
    // leaves none behind.
    EXPECT_FALSE(test::FileExists(DatPath())) << c.what;
  }
}

TEST_F(ScreenDownloadTest, DataFileThatCannotBeCreatedIsNamedInTheMessage) {
  // A plain file in the folder's place makes creation fail even for root, which a read-only folder
  // would not ensure.
  test::WriteFileBytes(dir.File("data"), "a file where the data folder should be");
  EXPECT_FALSE(download.Start());
  EXPECT_EQ(h.recorder.messages, std::vector<std::string>{"不能生成文件： " + DatPath() + " ！"});
  EXPECT_EQ(h.line.TakeWritten(), Hex(""));
}

TEST_F(ScreenDownloadTest, RepeatsAndSilenceLimits) {
  download.m_nScreenKind = SCREEN_KIND_STATUS;
  download.m_strScreenNo = "3";
  ASSERT_TRUE(download.Start());
  h.line.TakeWritten();
  // Before the controller's 0x08 the block holds its initial zeros; the 0x5A resets the count.
  EXPECT_EQ(h.Silence(download, 150), Hex(""));
  // 150 + 190 quiet ticks would pass the limit of 200; this 0x5A sets the count back between them,
  // so the 0x08 still comes in time.
  EXPECT_EQ(h.Answer(download, 0x5A), Packet(0x18, std::vector<std::uint8_t>(16, 0), 0x00));
  EXPECT_EQ(h.Silence(download, 190), Hex(""));
  std::vector<std::uint8_t> header = Packet(0x18, Hex("00020003 00000000 00000000 00000000"), 0x01);
  EXPECT_EQ(h.Answer(download, 0x08), header);
  EXPECT_EQ(h.Answer(download, 0x5A), header);
  std::vector<std::uint8_t> first = h.Answer(download, 0x18);
  ASSERT_EQ(first.size(), 18u);
  EXPECT_EQ(first[0], 0x09);
  EXPECT_EQ(h.Answer(download, 0x5A), first);
  EXPECT_EQ(h.Answer(download, 0x08), Hex(""));
  EXPECT_EQ(h.recorder.steps, 0);
  // The last reset was the 0x5A before the start; 0x18, 0x5A and 0x08 after it counted 3 ticks.
  EXPECT_EQ(h.Silence(download, 796), Hex(""));
  EXPECT_TRUE(download.IsRunning());
  h.Silence(download, 1);
  EXPECT_FALSE(download.IsRunning());
  EXPECT_EQ(h.recorder.messages, std::vector<std::string>{"控制器无应答！"});
  EXPECT_EQ(h.port.LinkState(), LINK_IDLE);
  EXPECT_FALSE(h.line.open);
}

// The kind, screen number and registers keep their defaults, which pass the checks, so Start
// succeeds and just the wait for 0x08 is measured.
TEST_F(ScreenDownloadTest, NoAnswerToTheStartTimesOutAfter200Ticks) {
  ASSERT_TRUE(download.Start());
  h.line.TakeWritten();
  h.Silence(download, 199);
  EXPECT_TRUE(download.IsRunning());
  h.Silence(download, 1);
  EXPECT_FALSE(download.IsRunning());
  EXPECT_EQ(h.recorder.messages, std::vector<std::string>{"控制器无应答！"});
  EXPECT_FALSE(h.port.IsOpen());
  std::vector<std::string> tail(h.recorder.events.end() - 2, h.recorder.events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"progress closed", "end failed"}));
}

// 700 + 799 quiet ticks go well past 800, so the transfer can still be running only because the
// 0x09 between them set the count back.
TEST_F(ScreenDownloadTest, DataAnswerRestartsTheCount) {
  ASSERT_TRUE(download.Start());
  h.Answer(download, 0x08);
  h.Answer(download, 0x18);
  h.Silence(download, 700);
  h.Answer(download, 0x09);
  EXPECT_EQ(h.recorder.steps, 1);
  h.Silence(download, 799);
  EXPECT_TRUE(download.IsRunning());
  h.Silence(download, 1);
  EXPECT_FALSE(download.IsRunning());
}

}  // namespace
}  // namespace velkor

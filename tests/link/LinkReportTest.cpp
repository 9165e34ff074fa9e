/*
 * Checks the texts and counts that report a connection or download to the user. Block counts come
 * from the file to be sent, and CProgressReport turns each step of a transfer into words while
 * passing the same calls on to a progress bar.
 */
#include "link/LinkReport.h"

#include <gtest/gtest.h>

#include "compiler/Translate.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

TEST(LinkReportTest, StatusWordsNameWhatIsSentAndHowFarItHasCome) {
  EXPECT_EQ(ConnectingText("COM1", 0), "正在连接控制器 (COM1)… 0 秒");
  EXPECT_EQ(ConnectingText("/dev/ttyUSB0", 7), "正在连接控制器 (/dev/ttyUSB0)… 7 秒");
  EXPECT_EQ(DownloadProgressText("params", 12, 171), "正在下载参数：第 12/171 块");
  EXPECT_EQ(DownloadProgressText("program", 2, 40), "正在下载程序：第 2/40 块");
  EXPECT_EQ(DownloadProgressText("screen", 64, 64), "正在下载液晶画面：第 64/64 块");
  EXPECT_EQ(SummaryLine({"program", "boot", "3", {}}, 12, 0.94), "下载完成：程序 3，12 个数据块，0.9 秒");
  // Without a number the parameters are reported as page 1. 16.25 lies exactly between two tenths
  // and comes out as the even one, 16.2.
  EXPECT_EQ(SummaryLine({"params", "boot", std::nullopt, {}}, 171, 16.25), "下载完成：参数页 1，171 个数据包，16.2 秒");
  EXPECT_EQ(SummaryLine({"screen", "status", "767", {}}, 64, 7.0), "下载完成：状态画面 767，64 个数据块，7.0 秒");
}

TEST(LinkReportTest, NumberBoxesTakeDigitsFromZeroTo65535) {
  // The limit is on the value, not the length: "000065535" passes with nine digits. The
  // eleven-digit entry does not fit in 32 bits and must still be refused.
  const struct {
    const char* text;
    bool taken;
  } cases[] = {
      {"0", true},     {"001", true},   {"65535", true}, {"000065535", true}, {"65536", false},
      {"-1", false},   {"", false},     {"1a", false},   {" 1", false},       {"0000065536", false},
      {"99999999999", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWireNumber(c.text), c.taken) << c.text;
}

TEST(LinkReportTest, BlockCountsAreThePacketsEachFileGives) {
  test::TempDir dir;
  // The body is 72 bytes: three 16-byte records at one packet each, then 24 bytes for END, which
  // need two, so 5 in all.
  test::WriteFileBytes(dir.File("p.qzo"), g_strObjHeader + std::string(16 * 3 + 24, '\0'));
  test::WriteFileBytes(dir.File("r.dat"), "header\r\n" + std::string("[S0000] = 1\r\n") + "[S0001] = 2\r\n" +
                                              "[S0002] = 3\r\n[S0003] = 4\r\n[S0004] = 5\r\n");
  EXPECT_EQ(DownloadBlockCount("program", dir.File("p.qzo")), 5);  // three records, the END record in two
  EXPECT_EQ(DownloadBlockCount("params", dir.File("r.dat")), 2);   // four values a packet
  // This file was never created: a screen counts as 64 blocks without being looked at, whereas a
  // missing program gives 0.
  EXPECT_EQ(DownloadBlockCount("screen", dir.File("whatever.bmp")), 64);
  EXPECT_EQ(DownloadBlockCount("program", dir.File("missing.qzo")), 0);
}

// The bar, as the progress window takes it.
class RecordingBar : public IProgressSink {
 public:
  void SetRange(int maximum) override { calls.push_back("range " + std::to_string(maximum)); }
  void SetStep(int step) override { calls.push_back("step size " + std::to_string(step)); }
  void Step() override { calls.push_back("step"); }
  void Close() override { calls.push_back("close"); }
  // One list for all calls, so the comparison also checks their order.
  std::vector<std::string> calls;
};

TEST(LinkReportTest, TheProgressReportPassesEverythingOnAndCountsTheBlocksInWords) {
  RecordingBar bar;
  std::vector<std::string> said;
  CProgressReport report(bar, [&](const std::string& text) { said.push_back(text); });
  report.Begin("params", 2);
  // The bar's range differs from the block count on purpose: the words must keep to the 2 given to
  // Begin, while 1024 reaches the bar unchanged.
  report.SetRange(1024);
  report.SetStep(1);
  report.Step();
  report.Step();
  report.Step();  // a step past the count stays at the count, as the bar stops at its end
  report.Close();
  EXPECT_EQ(bar.calls,
            (std::vector<std::string>{"range 1024", "step size 1", "step", "step", "step", "close"}));
  // Begin speaks once and each Step once, making four texts; setting the range or step size and
  // closing add none.
  EXPECT_EQ(said, (std::vector<std::string>{"正在下载参数：第 0/2 块", "正在下载参数：第 1/2 块",
                                            "正在下载参数：第 2/2 块", "正在下载参数：第 2/2 块"}));
}

}  // namespace
}  // namespace velkor

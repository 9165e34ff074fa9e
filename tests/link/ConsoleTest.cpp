#include "cli/Console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "cli/Print.h"
#include "cli/Terminal.h"
#include "link/TickLoop.h"

namespace velkor::cli {
namespace {

// A stream whose text the test reads back.
class CapturedStream {
 public:
  CapturedStream() : m_file(std::tmpfile()) {}
  ~CapturedStream() { std::fclose(m_file); }
  std::FILE* file() const { return m_file; }
  std::string Text() {
    std::fflush(m_file);
    std::rewind(m_file);
    std::string text;
    for (int c = std::fgetc(m_file); c != EOF; c = std::fgetc(m_file)) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* m_file;
};

TEST(ConsoleTest, MessagesAndTheirDetailsGoToTheirStreamsUnchanged) {
  CapturedStream messages, details;
  CConsoleMessageSink sink(messages.file(), details.file());
  sink.ShowMessage("串口 COM1 打开失败");
  sink.NoteDetail("/dev/ttyS0: no such device");
  sink.ShowMessage("控制器连接：失败！");
  EXPECT_EQ(messages.Text(), "串口 COM1 打开失败\n控制器连接：失败！\n");
  EXPECT_EQ(details.Text(), "/dev/ttyS0: no such device\n");
  EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"串口 COM1 打开失败", "控制器连接：失败！"}));
}

TEST(ConsoleTest, ProgressWithoutATerminalWritesALinePerTenth) {
  CapturedStream out;
  CConsoleProgressSink progress(out.file(), false);
  progress.SetRange(64);
  progress.SetStep(1);
  for (int i = 0; i < 63; ++i) progress.Step();
  progress.Close();
  EXPECT_EQ(out.Text(),
            "progress 1/64\nprogress 7/64\nprogress 13/64\nprogress 20/64\nprogress 26/64\n"
            "progress 32/64\nprogress 39/64\nprogress 45/64\nprogress 52/64\nprogress 58/64\n");
  EXPECT_EQ(progress.Position(), 63);
}

TEST(ConsoleTest, ProgressOnATerminalRedrawsOneBarAndStopsAtTheEnd) {
  CapturedStream out;
  CConsoleProgressSink progress(out.file(), true);
  progress.SetRange(2);
  progress.SetStep(1);
  for (int i = 0; i < 3; ++i) progress.Step();
  progress.Close();
  std::string half = std::string(20, '#') + std::string(20, '-');
  std::string full(40, '#');
  EXPECT_EQ(out.Text(), "\r[" + half + "] 1/2\r[" + full + "] 2/2\r[" + full + "] 2/2\n");
}

// Away from a console the text is the bytes velkor's callers gave, on
// Windows as on Linux: no "\r\n" for "\n", no code page, nothing cut off
// however long it is.
TEST(ConsoleTest, TextToAFileIsItsUtf8BytesUnchanged) {
  CapturedStream out;
  std::string longText;
  for (int i = 0; i < 20000; ++i) longText += "第" + std::to_string(i) + "行：运动控制\n";
  const std::string withNul("a\0b\r\n", 5);
  WriteText(out.file(), "串口打开失败！\n");
  WriteText(out.file(), withNul);
  Print(out.file(), "%5d  %-*s  %s\n", 12, 6, "0A 1B", "速度 S1");
  Print(out.file(), "%s", longText.c_str());
  WriteText(out.file(), "");
  EXPECT_EQ(out.Text(), "串口打开失败！\n" + withNul + "   12  0A 1B   速度 S1\n" + longText);
}

TEST(TickLoopTest, TicksUntilToldToStopAtTheGivenPeriod) {
  int calls = 0;
  auto start = std::chrono::steady_clock::now();
  long reported = RunTickLoop(20, [&]() { return ++calls < 5; });
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(reported, 5);
  // The first call comes one period after the start; load can only add.
  EXPECT_GE(elapsed, std::chrono::milliseconds(100));
}

TEST(TickLoopTest, AStopCheckEndsTheLoopBeforeTheNextTick) {
  int calls = 0;
  long reported = RunTickLoop(1, [&]() { return ++calls < 10; }, [&]() { return calls == 3; });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(reported, 3);
}

// A Ctrl-C during a long period is seen while the loop waits, not only at
// the next tick: the check is asked again and again within one period.
TEST(TickLoopTest, AStopCheckIsAskedWhileWaitingForTheNextTick) {
  int calls = 0;
  int asked = 0;
  long reported = RunTickLoop(2000, [&]() { return ++calls < 10; }, [&]() { return ++asked == 3; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(reported, 0);
}

}  // namespace
}  // namespace velkor::cli

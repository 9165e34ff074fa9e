#pragma once
// What is said about the link while it works and when it is done, alike in
// the desktop program's status bar and on the command line: "正在连接控制器
// (COM1)… 3 秒" while the handshake waits, the block count a file gives,
// "正在下载参数：第 12/171 块" while the packets go out, and "下载完成：参数页
// 1，171 个数据包，16.2 秒" at the end.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Sinks.h"

namespace velkor {

// Program numbers and parameter pages travel as 16 bits.
constexpr long WIRE_NUMBER_MAX = 0xFFFF;

// "正在连接控制器 (COM1)… 3 秒": the handshake on `port` has waited `seconds`.
std::string ConnectingText(const std::string& port, int seconds);

// Whether `text` is what the number box of a program or page download takes:
// digits only (leading zeros allowed), 0 to WIRE_NUMBER_MAX.
bool IsWireNumber(const std::string& text);

// The numbers of one download as the user gave them.
struct DownloadTarget {
  std::string kind;                   // program, params, screen
  std::string screenKind = "boot";    // boot, param, status
  std::optional<std::string> number;  // program number, page or screen number, [-]digits
  std::vector<std::string> regs;      // the four registers of a param screen
};

// The number the download goes to: the one given, else the dialogs' own
// ("001" for programs and pages, "0" for screens).
long TargetNumber(const DownloadTarget& target);

// The packets of data the transfer of `path` as `kind` sends (an object
// file's 16-byte pieces, a register file's packets of six values, a
// screen's 64 blocks); 0 when the file cannot be read here.
int DownloadBlockCount(const std::string& kind, const std::string& path);

// "正在下载程序：第 2/40 块" and its kin for params ("参数") and screens
// ("液晶画面").
std::string DownloadProgressText(const std::string& kind, int done, int total);

// "下载完成：程序 1，12 个数据块，0.9 秒" and its kin for params and screens.
std::string SummaryLine(const DownloadTarget& target, int blocks, double seconds);

// A progress sink that passes everything on to `bar` and, at every step,
// tells `show` how far the download of `kind` has come in words.
class CProgressReport : public IProgressSink {
 public:
  CProgressReport(IProgressSink& bar, std::function<void(const std::string&)> show)
      : m_bar(bar), m_show(std::move(show)) {}

  // Before each transfer: what is sent and how many blocks it has.
  void Begin(const std::string& kind, int blocks);

  void SetRange(int maximum) override;
  void SetStep(int step) override { m_bar.SetStep(step); }
  void Step() override;
  void Close() override { m_bar.Close(); }

 private:
  void Show();

  IProgressSink& m_bar;
  std::function<void(const std::string&)> m_show;
  std::string m_kind;
  int m_nTotal = 0;
  int m_nDone = 0;
};

}  // namespace velkor

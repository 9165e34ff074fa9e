/*
 * Puts the link's work into words: block counts taken from the files, progress texts and the
 * closing summary. The count from DownloadBlockCount() is meant for CProgressReport::Begin(),
 * after which the transfer drives the report through SetRange() and Step(). Each of these moves
 * the real bar and sends a fresh text to the caller's function.
 */
#include "link/LinkReport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "common/Messages.h"
#include "common/Utf8Path.h"
#include "compiler/ObjectFile.h"
#include "link/ParamDownload.h"
#include "files/ScreenData.h"
#include "link/ScreenHeader.h"

namespace velkor {

namespace {

// What the status bar and the summary call each kind of download.
struct KindWords {
  const char* kind;
  const char* name;  // as in "正在下载参数"
  const char* unit;  // what the summary counts
};
const KindWords KIND_WORDS[] = {
    {"program", "程序", "个数据块"},
    {"params", "参数", "个数据包"},
    {"screen", "液晶画面", "个数据块"},
};

// A kind that is not in the table gets the words of the first entry, the program.
const KindWords& WordsOf(const std::string& kind) {
  for (const KindWords& words : KIND_WORDS) {
    if (kind == words.kind) return words;
  }
  return KIND_WORDS[0];
}

std::string ScreenName(const DownloadTarget& target) {
  if (target.screenKind == "param") return "参数画面 " + std::to_string(TargetNumber(target));
  if (target.screenKind == "status") return "状态画面 " + std::to_string(TargetNumber(target));
  return "开机画面";
}

int ProgramBlocks(const std::string& path) {
  std::ifstream file(Utf8Path(path), std::ios::in | std::ios::binary);
  file.seekg(0, std::ios::end);
  // A file that cannot be opened counts as size 0 and so gives no blocks.
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
  if (size < static_cast<std::streamoff>(OBJ_HEADER_SIZE)) return 0;
  // Rounds up, so a last partial record still counts as a block; a file of just the header gives
  // 0.
  return static_cast<int>((static_cast<std::size_t>(size) - OBJ_HEADER_SIZE + OBJ_RECORD_SIZE - 1) / OBJ_RECORD_SIZE);
}

// Every line after the header holds one register.
int ParamBlocks(const std::string& path) {
  std::ifstream file(Utf8Path(path), std::ios::in | std::ios::binary);
  std::string line;
  // The header line is read and dropped; a file without one has nothing to count.
  if (!std::getline(file, line)) return 0;
  int registers = 0;
  while (std::getline(file, line)) ++registers;
  // Rounds up as well: 5 registers give (5 + 3) / 4 = 2 packets.
  return (registers + CParamDownload::VALUES_PER_PACKET - 1) / CParamDownload::VALUES_PER_PACKET;
}

}  // namespace

std::string ConnectingText(const std::string& port, int seconds) {
  return FillMessage("正在连接控制器 (%s)… %d 秒", {port, std::to_string(seconds)});
}

bool IsWireNumber(const std::string& text) {
  constexpr std::size_t MAX_DIGITS = 9;  // well clear of overflow when read
  // The length is checked before the value, so strtol sees nine digits at most, which fit a 32-bit
  // long. "65535" passes, "65536" does not, and ten zeros are refused for their length.
  if (text.empty() || text.size() > MAX_DIGITS || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  return std::strtol(text.c_str(), nullptr, 10) <= WIRE_NUMBER_MAX;
}

long TargetNumber(const DownloadTarget& target) {
  // Base 10 is given explicitly, so "010" means 10 and is not read as octal.
  if (target.number) return std::strtol(target.number->c_str(), nullptr, 10);
  return target.kind == "screen" ? 0 : 1;
}

int DownloadBlockCount(const std::string& kind, const std::string& path) {
  if (kind == "program") return ProgramBlocks(path);
  if (kind == "params") return ParamBlocks(path);
  return SCREEN_BLOCKS;
}

std::string DownloadProgressText(const std::string& kind, int done, int total) {
  return FillMessage("正在下载%s：第 %d/%d 块", {WordsOf(kind).name, std::to_string(done), std::to_string(total)});
}

std::string SummaryLine(const DownloadTarget& target, int blocks, double seconds) {
  std::string what;
  if (target.kind == "program") {
    what = "程序 " + std::to_string(TargetNumber(target));
  } else if (target.kind == "params") {
    what = "参数页 " + std::to_string(TargetNumber(target));
  } else {
    what = ScreenName(target);
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.1f", seconds);
  return FillMessage("下载完成：%s，%d %s，%s 秒", {what, std::to_string(blocks), WordsOf(target.kind).unit, time});
}

// Has to come before the transfer's SetRange(), which shows the first text with this kind and
// total.
void CProgressReport::Begin(const std::string& kind, int blocks) {
  m_kind = kind;
  m_nTotal = blocks;
  m_nDone = 0;
}

void CProgressReport::SetRange(int maximum) {
  // The maximum goes to the bar alone, as it can differ from the block count; the text keeps the
  // total from Begin().
  m_bar.SetRange(maximum);
  m_nDone = 0;
  Show();
}

void CProgressReport::Step() {
  m_bar.Step();
  // Capped, so a third step of two blocks still reads 2/2.
  m_nDone = std::min(m_nDone + 1, m_nTotal);
  Show();
}

void CProgressReport::Show() {
  // Calling an empty std::function would throw, so without a receiver only the bar moves.
  if (m_show) m_show(DownloadProgressText(m_kind, m_nDone, m_nTotal));
}

}  // namespace velkor

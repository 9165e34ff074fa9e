#pragma once
// What `velkor download` adds around a transfer: numbers refused before the
// port is touched when the controller would not take them, warnings about
// input that is sent but probably not meant, and the summary line at the end.

#include <optional>
#include <string>
#include <vector>

namespace velkor::cli {

// The numbers of one download as given on the command line.
struct DownloadTarget {
  std::string kind;                   // program, params, screen
  std::string screenKind = "boot";    // boot, param, status
  std::optional<std::string> number;  // --number or --page, [-]digits
  std::vector<std::string> regs;      // --regs A,B,C,D, digits each
};

// Prints why a number is out of what the controller takes (the program's own
// message first where there is one, then the range) and returns false.
bool CheckTargetNumbers(const DownloadTarget& target);

// Warns on stderr about what is sent as it stands but is probably not what
// the user meant: register values that are not whole numbers, an object
// file without END. Returns the data blocks the transfer will send (0 when
// the file cannot be read here; the transfer reports that itself).
int WarnAboutInput(const std::string& kind, const std::string& path);

// "下载完成：程序 1，12 个数据块，0.9 秒" and its kin for params and screens.
std::string SummaryLine(const DownloadTarget& target, int blocks, double seconds);

}  // namespace velkor::cli

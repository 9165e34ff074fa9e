#pragma once
// The history of one session as the info window shows it: one line per
// event (a connect, a disconnect, a compile and its outcome, a download, a
// failure), each after the time it happened, "23:14:05  控制器已连接 (COM1)".
// It lives as long as the program runs and is never written to disk.

#include <functional>
#include <string>
#include <vector>

namespace velkor {

// The local time of day as "HH:MM:SS".
std::string LocalTimeOfDay();

class CSessionLog {
 public:
  // `clock` gives each line its time; tests hand in a fixed one.
  explicit CSessionLog(std::function<std::string()> clock = LocalTimeOfDay) : m_clock(std::move(clock)) {}

  // A new line: the time, two blanks, `text`.
  void Add(const std::string& text);
  // Background for the last line (why a port did not open): appended to it
  // after a blank; a line of its own when the history is empty.
  void AddDetail(const std::string& text);
  void Clear() { m_lines.clear(); }

  const std::vector<std::string>& Lines() const { return m_lines; }
  // The lines joined by LF, the last without one; empty when there are none.
  std::string Text() const;

 private:
  std::function<std::string()> m_clock;
  std::vector<std::string> m_lines;
};

}  // namespace velkor

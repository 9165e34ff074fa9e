#include "common/SessionLog.h"

#include <ctime>

namespace velkor {

std::string LocalTimeOfDay() {
  const std::time_t now = std::time(nullptr);
  // Standard C rather than localtime_r, which not every system has; the
  // history is written from the user-interface thread alone.
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return "--:--:--";
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", local);
  return text;
}

void CSessionLog::Add(const std::string& text) { m_lines.push_back(m_clock() + "  " + text); }

void CSessionLog::AddDetail(const std::string& text) {
  if (m_lines.empty()) {
    Add(text);
    return;
  }
  m_lines.back() += " " + text;
}

std::string CSessionLog::Text() const {
  std::string text;
  for (const std::string& line : m_lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace velkor

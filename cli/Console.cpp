/*
 * Prints messages and details on the streams a command hands in and flushes them at once, so they
 * appear in order with other output. The progress sink expects SetRange first, then a run of Step
 * calls that advance and draw, then Close.
 */
#include "cli/Console.h"

#include <algorithm>

#include "cli/Print.h"
#include "cli/Terminal.h"

namespace velkor::cli {

void CConsoleMessageSink::ShowMessage(const std::string& text) {
  m_shown.push_back(text);
  Print(m_messages, "%s\n", text.c_str());
  std::fflush(m_messages);
}

void CConsoleMessageSink::NoteDetail(const std::string& text) {
  Print(m_details, "%s\n", text.c_str());
  std::fflush(m_details);
}

CConsoleProgressSink::CConsoleProgressSink(std::FILE* out) : m_out(out), m_terminal(IsTerminal(out)) {}

void CConsoleProgressSink::SetRange(int maximum) {
  // The progress control holds a 16-bit range, as the desktop program's does.
  m_maximum = std::clamp(maximum, 0, 0xFFFF);
  m_position = 0;
  m_lastTenth = -1;
}

void CConsoleProgressSink::Step() {
  // The last step is cut to the range: 95 plus 10 of 100 shows 100.
  m_position = std::min(m_position + m_step, m_maximum);
  Draw();
}

void CConsoleProgressSink::Draw() {
  if (m_terminal) {
    // An empty range counts as full; 30 of 100 fills 12 of 40.
    int filled = m_maximum > 0 ? m_position * BAR_WIDTH / m_maximum : BAR_WIDTH;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(BAR_WIDTH - filled), '-');
    Print(m_out, "\r[%s] %d/%d", bar.c_str(), m_position, m_maximum);
    m_drawn = true;
  } else {
    int tenth = m_maximum > 0 ? m_position * 10 / m_maximum : 10;
    if (tenth == m_lastTenth) return;
    m_lastTenth = tenth;
    Print(m_out, "progress %d/%d\n", m_position, m_maximum);
  }
  std::fflush(m_out);
}

void CConsoleProgressSink::Close() {
  if (m_drawn) {
    WriteText(m_out, "\n");
    std::fflush(m_out);
  }
  m_drawn = false;
}

}  // namespace velkor::cli

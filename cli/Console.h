#pragma once
// How `velkor` shows what the libraries report.
//
// Messages (the texts the desktop program shows in a message box) go to
// stderr by default, so that stdout carries only data a script may want
// (a port list, register values); a command may hand in stdout instead for a
// success message that is its result. The background of a message (why a
// port did not open, which device was tried) follows it on stderr, on its
// own line, so the message line itself stays exactly the program's text.

#include <cstdio>
#include <string>
#include <vector>

#include "common/Sinks.h"

namespace velkor::cli {

class CConsoleMessageSink : public IMessageSink {
 public:
  explicit CConsoleMessageSink(std::FILE* messages = stderr, std::FILE* details = stderr)
      : m_messages(messages), m_details(details) {}

  void ShowMessage(const std::string& text) override;
  void NoteDetail(const std::string& text) override;

  // Every message shown so far, in order; lets a command choose its exit
  // status by what the user was told.
  const std::vector<std::string>& Messages() const { return m_shown; }

 private:
  std::FILE* m_messages;
  std::FILE* m_details;
  std::vector<std::string> m_shown;
};

// A progress bar redrawn in place when `out` is a terminal; otherwise one
// plain line "progress N/M" whenever another tenth of the range is reached,
// so a log stays short and readable.
class CConsoleProgressSink : public IProgressSink {
 public:
  static constexpr int BAR_WIDTH = 40;

  explicit CConsoleProgressSink(std::FILE* out = stderr);
  CConsoleProgressSink(std::FILE* out, bool isTerminal) : m_out(out), m_terminal(isTerminal) {}

  void SetRange(int maximum) override;
  void SetStep(int step) override { m_step = step; }
  void Step() override;
  void Close() override;

  int Position() const { return m_position; }

 private:
  void Draw();

  std::FILE* m_out;
  bool m_terminal;
  int m_maximum = 100;
  int m_step = 10;
  int m_position = 0;
  int m_lastTenth = -1;
  bool m_drawn = false;
};

}  // namespace velkor::cli

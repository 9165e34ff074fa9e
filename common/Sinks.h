#pragma once
// The small interfaces through which the libraries talk to whoever shows
// things to the user: a message box in the desktop program, stderr in the
// command-line tool, a recorder in the tests. The libraries never show
// anything themselves.

#include <string>

namespace velkor {

class IMessageSink {
 public:
  virtual ~IMessageSink() = default;
  // One message for the user, UTF-8, exactly as it is to be shown.
  virtual void ShowMessage(const std::string& text) = 0;
  // Background for the last message (for example why a port did not open);
  // kept for whoever wants to read it, never shown in place of the message.
  virtual void NoteDetail(const std::string& text) { (void)text; }
  // A message and why it came about, where the user should see both; the
  // reason is the message's detail wherever there is no room below it.
  virtual void ShowMessageWithReason(const std::string& text, const std::string& reason) {
    ShowMessage(text);
    NoteDetail(reason);
  }
};

class IProgressSink {
 public:
  virtual ~IProgressSink() = default;
  virtual void SetRange(int maximum) = 0;  // 0..maximum, 16-bit
  virtual void SetStep(int step) = 0;
  virtual void Step() = 0;  // stops at the maximum
  virtual void Close() = 0;
};

}  // namespace velkor

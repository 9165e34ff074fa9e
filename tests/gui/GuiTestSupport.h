#pragma once
// What the GUI tests share: starting and closing the program inside the test
// process, pumping its events, and answering its modal dialogs.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "support/TempDir.h"

class CMainFrame;
class CVelkorView;

namespace velkor::test {

// Reports unmet or unexpected dialogs as test failures. An unexpected dialog
// is cancelled rather than shown, so a failing test never hangs on it.
// Dialogs named in RealDialogs() run for real: the test drives them through
// WhenShown().
class GTestModalHook : public wxTestingModalHook {
 public:
  using wxTestingModalHook::wxTestingModalHook;
  static std::set<wxString>& RealDialogs();

 protected:
  int Enter(wxDialog* dialog) override;
  void ReportFailure(const wxString& message) override;
};

// A message box: records its text and caption and answers `answer`.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
 public:
  struct Seen {
    std::string text;
    std::string caption;
  };
  explicit ExpectMessage(std::vector<Seen>* seen, int answer = wxID_OK) : m_seen(seen), m_answer(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override;

 private:
  std::vector<Seen>* m_seen;
  int m_answer;
};

// Runs the pending events of the program for about `milliseconds`.
void Pump(int milliseconds = 0);
// Pumps until `condition` holds or 10 s pass; false on the time-out.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 10000);
// Runs `action` from the event loop as soon as `ready` holds: the way to act
// inside a modal dialog that runs for real.
void WhenShown(std::function<bool()> ready, std::function<void()> action);
// Sends a menu command to the frame as a menu click does.
void RunCommand(CMainFrame* frame, int id);
// Whether the menu item `id` is enabled after the frame's update pass.
bool IsCommandEnabled(CMainFrame* frame, int id);
// Clicks the button named `name` of `dialog` (an XRC name).
void ClickButton(wxWindow* dialog, const char* name);

// Each test gets its own configuration folder and starts the program itself.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program with these arguments; the frame, or null.
  CMainFrame* Start(const std::vector<std::string>& arguments);
  // Closes the program without the save prompt, as if it ended.
  void CloseProgram();
  CVelkorView* View() const;
  std::string StatusText(int pane) const;

  TempDir m_dir;
  CMainFrame* m_pFrame = nullptr;
  std::vector<ExpectMessage::Seen> m_messages;
};

// "' 中文注释" ... in GBK with CR LF: a program as it comes from the controller's tools.
extern const std::string GBK_PROGRAM;

}  // namespace velkor::test

#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS velkor::test::GTestModalHook

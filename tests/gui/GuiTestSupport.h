#pragma once
// What the GUI tests share: starting and closing the program inside the test
// process, pumping its events, and answering its modal dialogs.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "support/TempDir.h"

class CMainFrame;
class CVelkorView;
typedef struct _GtkDialog GtkDialog;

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
    std::string extended;  // the text below the message, if any
  };
  // `whileShown` runs while the box is up: to look at the rest of the program then.
  explicit ExpectMessage(std::vector<Seen>* seen, int answer = wxID_OK,
                         std::function<void()> whileShown = nullptr)
      : m_seen(seen), m_answer(answer), m_whileShown(std::move(whileShown)) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override;

 private:
  std::vector<Seen>* m_seen;
  int m_answer;
  std::function<void()> m_whileShown;
};

// A GTK file chooser: answers OK with `path` chosen in it. wx's own
// expectation for file dialogs sets a path that GTK's chooser reports only
// once it has loaded the folder, so this one waits for that.
class ExpectFileChooser : public wxExpectModalBase<wxFileDialog, ExpectFileChooser> {
 public:
  // What the chooser offered before the choice: its filter, file name and
  // the folder it opened in.
  struct Offered {
    std::string wildcard;
    std::string fileName;
    std::string directory;
  };
  explicit ExpectFileChooser(const std::string& path, Offered* offered = nullptr)
      : m_path(path), m_offered(offered) {}

 protected:
  int OnInvoked(wxFileDialog* dialog) const override;

 private:
  std::string m_path;
  Offered* m_offered;
};

// A program file of exactly `size` bytes: lines of 78 letters and CR LF, as
// a long program has (one line of a megabyte would only measure the text
// layout's patience).
std::string ProgramOfSize(std::size_t size, char letter = 'A');

// Runs the pending events of the program for about `milliseconds`.
void Pump(int milliseconds = 0);
// Pumps until `condition` holds or 10 s pass; false on the time-out.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 10000);
// Runs `action` from the event loop as soon as `ready` holds: the way to act
// inside a modal dialog that runs for real.
void WhenShown(std::function<bool()> ready, std::function<void()> action);
// The mapped native GTK dialog (message box, file chooser, print dialog), if
// one is up.
GtkDialog* NativeDialog();
// Where `window` lies on the screen as the display has it (with a window
// manager's border), once at rest: neither moving nor growing for a few
// rounds of events.
wxRect SettledFrameExtents(GtkWidget* window);
// Puts `text` in at the caret as typing does, marking the text changed.
void TypeText(CVelkorView* view, const std::string& text);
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
  TempDir m_dataDir;  // the user's data folder (recovery copies), apart from the test's files
  CMainFrame* m_pFrame = nullptr;
  std::vector<ExpectMessage::Seen> m_messages;
};

// "' 中文注释" ... in GBK with CR LF: a program as it comes from the controller's tools.
extern const std::string GBK_PROGRAM;

}  // namespace velkor::test

#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS velkor::test::GTestModalHook

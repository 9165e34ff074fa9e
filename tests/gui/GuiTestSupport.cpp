/*
 * Starts and closes the program for a GUI test and drives it from inside the same process.
 * Commands and clicks are sent as events handled before the call returns, while Pump and PumpUntil
 * run the event loop for whatever comes later. Modal dialogs pass through GTestModalHook, where
 * ExpectMessage and ExpectFileChooser answer them without a user. SetUp must set the configuration
 * folders before Start, and View and StatusText need the frame that Start stores and CloseProgram
 * clears.
 */
#include "GuiTestSupport.h"

#include <cstdlib>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "ui/CFileName.h"
#include "ui/CMainFrame.h"
#include "ui/CSplashWnd.h"
#include "ui/CVelkorApp.h"
#include "ui/CVelkorView.h"

namespace velkor::test {

const std::string GBK_PROGRAM =
    "' \xD6\xD0\xCE\xC4\xD7\xA2\xCA\xCD\r\n"  // ' 中文注释
    "START:  SETB O2        ; \xCA\xE4\xB3\xF6\r\n"  // ; 输出
    "        DELAY 500\r\n"
    "        END\r\n";

std::set<wxString>& GTestModalHook::RealDialogs() {
  static std::set<wxString> names;
  return names;
}

int GTestModalHook::Enter(wxDialog* dialog) {
  if (RealDialogs().count(dialog->GetName()) != 0) return wxID_NONE;
  const int answer = wxTestingModalHook::Enter(dialog);
  // wxID_NONE would show the dialog for real and block the test, so it becomes Cancel unless the
  // name is in RealDialogs.
  return answer == wxID_NONE ? wxID_CANCEL : answer;
}

void GTestModalHook::ReportFailure(const wxString& message) { ADD_FAILURE() << message.utf8_string(); }

int ExpectMessage::OnInvoked(wxMessageDialog* dialog) const {
  m_seen->push_back({dialog->GetMessage().utf8_string(), dialog->GetTitle().utf8_string(),
                     dialog->GetExtendedMessage().utf8_string()});
  if (m_whileShown) m_whileShown();
  return m_answer;
}

int ExpectFileChooser::OnInvoked(wxFileDialog* dialog) const {
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog->m_widget);
  if (m_offered != nullptr) {
    m_offered->wildcard = dialog->GetWildcard().utf8_string();
    m_offered->fileName = dialog->GetFilename().utf8_string();
    m_offered->directory = dialog->GetDirectory().utf8_string();
  }
  // The path needs a folder: "/tmp/a.qzc" splits into "/tmp" and "a.qzc".
  const std::string folder = m_path.substr(0, m_path.rfind('/'));
  const std::string name = m_path.substr(m_path.rfind('/') + 1);
  if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    gtk_file_chooser_set_current_name(chooser, name.c_str());
  } else {
    gtk_file_chooser_select_filename(chooser, m_path.c_str());
  }
  // GTK takes up the selection some time later, so the path is polled before OK is returned.
  const bool chosen = PumpUntil([dialog, this] { return dialog->GetPath().utf8_string() == m_path; }, 5000);
  EXPECT_TRUE(chosen) << "the chooser did not take " << m_path << ", it has " << dialog->GetPath().utf8_string();
  return wxID_OK;
}

GtkDialog* NativeDialog() {
  GList* windows = gtk_window_list_toplevels();
  GtkDialog* found = nullptr;
  for (GList* item = windows; item != nullptr; item = item->next) {
    if (GTK_IS_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data))) found = GTK_DIALOG(item->data);
  }
  // Frees the list alone; the windows in it belong to GTK.
  g_list_free(windows);
  return found;
}

wxRect SettledFrameExtents(GtkWidget* window) {
  wxRect last;
  int steady = 0;
  PumpUntil([&] {
    GdkRectangle extents{};
    gdk_window_get_frame_extents(gtk_widget_get_window(window), &extents);
    const wxRect now(extents.x, extents.y, extents.width, extents.height);
    steady = now == last ? steady + 1 : 0;
    last = now;
    // Five repeats in a row, 30 ms apart, count as settled. On a timeout the last reading is
    // returned all the same.
    Pump(30);
    return steady >= 5;
  });
  return last;
}

std::string ProgramOfSize(std::size_t size, char letter) {
  std::string line(78, letter);
  line += "\r\n";
  std::string text;
  text.reserve(size);
  while (text.size() + line.size() <= size) text += line;
  // Lines are 80 bytes with CR LF, so size 200 gives two lines and 40 letters without a line end.
  text.append(size - text.size(), letter);
  return text;
}

void Pump(int milliseconds) {
  wxStopWatch watch;
  // One round runs even for 0 milliseconds.
  do {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    if (milliseconds > 0) wxMilliSleep(5);
  } while (watch.Time() < milliseconds);
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
  wxStopWatch watch;
  while (!condition()) {
    if (watch.Time() > timeoutMilliseconds) return false;
    Pump();
    wxMilliSleep(5);
  }
  return true;
}

void WhenShown(std::function<bool()> ready, std::function<void()> action) {
  // Queued before a modal call, this runs inside the dialog's own event loop. It queues itself
  // again until ready and has no time limit.
  wxTheApp->CallAfter([ready, action] {
    if (ready()) {
      action();
    } else {
      wxMilliSleep(5);
      WhenShown(ready, action);
    }
  });
}

void TypeText(CVelkorView* view, const std::string& text) {
  view->WriteText(wxString::FromUTF8(text));
  view->MarkDirty();
}

void RunCommand(CMainFrame* frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(frame);
  frame->ProcessWindowEvent(event);
}

bool IsCommandEnabled(CMainFrame* frame, int id) {
  // Runs the update handlers now, so the answer does not depend on the last idle time.
  frame->GetMenuBar()->UpdateMenus();
  return frame->GetMenuBar()->IsEnabled(id);
}

void ClickButton(wxWindow* dialog, const char* name) {
  wxWindow* button = dialog->FindWindow(XRCID(name));
  // A failed assertion leaves this function but not the calling test.
  ASSERT_NE(button, nullptr) << name;
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

void GuiTest::SetUp() {
  ::setenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", m_dataDir.path().c_str(), 1);
  GTestModalHook::RealDialogs().clear();
}

void GuiTest::TearDown() { CloseProgram(); }

CMainFrame* GuiTest::Start(const std::vector<std::string>& arguments) {
  wxArrayString list;
  for (const std::string& argument : arguments) list.Add(CFileName::FromBytes(argument));
  TheApp().Start(list);
  m_pFrame = TheApp().GetMainFrame();
  Pump(50);
  return m_pFrame;
}

void GuiTest::CloseProgram() {
  CSplashWnd::HideSplash();
  if (m_pFrame == nullptr) return;
  // Clearing the flag keeps the save prompt from appearing.
  m_pFrame->GetView()->SetModified(false);
  m_pFrame->Close(true);
  m_pFrame = nullptr;
  // Gives the closed frame time to be destroyed before another start.
  Pump(20);
}

CVelkorView* GuiTest::View() const { return m_pFrame->GetView(); }

std::string GuiTest::StatusText(int pane) const {
  return m_pFrame->GetStatusBar()->GetStatusText(pane).utf8_string();
}

}  // namespace velkor::test

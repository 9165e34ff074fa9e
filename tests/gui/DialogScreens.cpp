// Photographs every dialog of VelkorPC for scripts/screenshots.sh: starts the
// program with a file, opens each dialog in turn as its command does, lets
// `import` take the whole screen while it is up, then closes it again.
// Usage (inside a display): velkor_dialog_screens OUTPUT_DIR PROGRAM.qzc

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "link/LinkReport.h"
#include "link/PortNames.h"
#include "ui/CMainFrame.h"
#include "ui/CSplashWnd.h"
#include "ui/CVelkorApp.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

using namespace velkor::ui;

namespace {

std::string g_outDir;

void Pump(int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 10) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

void Snap(const std::string& name) {
  Pump(400);  // painted, and a window manager has framed it
  const std::string command = "import -window root '" + g_outDir + "/" + name + ".png'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not photograph %s\n", name.c_str());
}

// The modal wx dialog that is up, if any.
wxDialog* ModalDialog() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog != nullptr && dialog->IsModal() && dialog->IsShown()) return dialog;
  }
  return nullptr;
}

// A native GTK dialog that is up (message box, file chooser), if any.
GtkDialog* NativeDialog() {
  GList* windows = gtk_window_list_toplevels();
  GtkDialog* found = nullptr;
  for (GList* item = windows; item != nullptr; item = item->next) {
    auto* widget = GTK_WIDGET(item->data);
    if (GTK_IS_DIALOG(widget) && gtk_widget_get_mapped(widget)) found = GTK_DIALOG(widget);
  }
  g_list_free(windows);
  return found;
}

// Runs `open` (which shows a modal dialog and returns when it ends); once the
// dialog is up, `prepare` fills it, the screen is photographed as `name` and
// the dialog is cancelled.
void WhileUp(const std::string& name, const std::function<void()>& open,
             const std::function<void(wxDialog*)>& prepare = nullptr) {
  auto* timer = new wxTimer();
  timer->Bind(wxEVT_TIMER, [=](wxTimerEvent&) {
    wxDialog* dialog = ModalDialog();
    GtkDialog* native = dialog == nullptr ? NativeDialog() : nullptr;
    if (dialog == nullptr && native == nullptr) return;
    timer->Stop();
    if (dialog != nullptr && prepare) prepare(dialog);
    Snap(name);
    if (dialog != nullptr) {
      dialog->EndModal(wxID_CANCEL);
    } else {
      gtk_dialog_response(native, GTK_RESPONSE_CANCEL);
    }
  });
  timer->Start(100);
  open();
  timer->Stop();
  delete timer;
  Pump(200);
}

void Command(CMainFrame* frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(frame);
  frame->ProcessWindowEvent(event);
}

void SetText(wxDialog* dialog, const char* name, const char* text) {
  if (auto* box = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(XRCID(name)))) box->ChangeValue(U8(text));
}

// What a user would have typed, so that the pictures show full boxes.
void FillCharacters(wxDialog* dialog) {
  const char* const TEXT = "HELLO123velkor#9WMWMWMWMabcdefgh";
  for (int k = 0; k < 32; ++k) {
    const char cell[2] = {TEXT[k], 0};
    SetText(dialog, wxString::Format("IDC_CHAR_CELL%d", k).c_str(), cell);
  }
}

void FillRegisters(wxDialog* dialog) {
  for (int i = 0; i < 12; ++i) SetText(dialog, wxString::Format("IDC_PAR_VALUE%d", i).c_str(), "-88888888");
}

// The port list of the serial settings, dropped down.
void OpenPortList(wxDialog* dialog) {
  if (auto* ports = dynamic_cast<wxComboBox*>(dialog->FindWindow(XRCID("IDC_PORT")))) ports->Popup();
}

wxRect g_downloadPlace;

// During a transfer the download dialog is hidden and the progress window
// stands in its place: a hidden window at that place is its owner here.
void ShowProgress(CMainFrame* frame) {
  wxDialog hidden(frame, wxID_ANY, wxEmptyString, g_downloadPlace.GetPosition(), g_downloadPlace.GetSize());
  CProcessDlg progress;
  progress.Create(&hidden);
  progress.SetRange(64);
  for (int i = 0; i < 40; ++i) progress.Step();
  Pump(300);
  Snap("progress");
  progress.Destroy();
}

// A connect to a port where nothing answers: the status bar counts the
// seconds; Esc gives up. A pseudo-terminal nobody serves is such a port.
void ShowConnecting(CMainFrame* frame) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
  velkor::MapPortForRun("COM1", ptsname(master));
  Command(frame, ID_CONNECT);
  Pump(2600);
  Snap("connecting");
  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  frame->GetView()->ProcessWindowEvent(escape);
  close(master);
  // A port that is not there: its message box, and a line in the history.
  velkor::MapPortForRun("COM1", "/dev/no-such-port");
  WhileUp("connect-failed", [&] { Command(frame, ID_CONNECT); });
}

// A parameter download under way: the progress window, and the status bar
// naming what is sent, as the download's progress report words it.
void ShowDownloadUnderWay(CMainFrame* frame) {
  wxDialog hidden(frame, wxID_ANY, wxEmptyString, g_downloadPlace.GetPosition(), g_downloadPlace.GetSize());
  CProcessDlg progress;
  progress.Create(&hidden);
  velkor::CProgressReport report(progress, [frame](const std::string& text) { frame->GetView()->ShowStatus(U8(text)); });
  report.Begin("params", 171);
  report.SetRange(1024);
  for (int i = 0; i < 12; ++i) report.Step();
  Pump(300);
  Snap("download-under-way");
  progress.Destroy();
}

void PhotographAll(CMainFrame* frame) {
  CVelkorView* view = frame->GetView();
  Snap("frame");
  WhileUp("serial-settings", [&] { Command(frame, ID_SET_SERIES); });
  WhileUp("serial-port-list", [&] { Command(frame, ID_SET_SERIES); }, OpenPortList);
  WhileUp("download-program", [&] { Command(frame, ID_DOWN_PRO); },
          [](wxDialog* dialog) { g_downloadPlace = dialog->GetScreenRect(); });
  ShowProgress(frame);
  ShowDownloadUnderWay(frame);
  WhileUp("download-params", [&] { Command(frame, ID_DOWN_PAR); });
  WhileUp("download-screen", [&] { Command(frame, ID_DOWN_BYTE); });
  WhileUp("register-settings", [&] { Command(frame, ID_SET_PAR); }, FillRegisters);
  WhileUp("display-characters", [&] { Command(frame, ID_SET_BYTE); }, FillCharacters);
  WhileUp("cut-file", [&] { Command(frame, ID_LOAD_CUT); });
  WhileUp("compile", [&] { Command(frame, ID_TRANSLATE); });
  WhileUp("about", [&] { Command(frame, ID_APP_ABOUT); });
  WhileUp("open-chooser", [&] { Command(frame, ID_FILE_OPEN); });
  ShowConnecting(frame);
  Command(frame, ID_MESSAGE);
  Snap("info-window");
  if (wxWindow* info = wxWindow::FindWindowByName("IDD_MESSAGE")) info->Close();
  view->AppendText("\n");
  view->MarkDirty();
  WhileUp("save-prompt", [&] { Command(frame, ID_FILE_NEW); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR PROGRAM.qzc\n", argv[0]);
    return 2;
  }
  g_outDir = argv[1];
  const wxString program = wxString::FromUTF8(argv[2]);
  int wxArgc = 1;
  wxApp::SetInstance(new CVelkorApp);
  if (!wxEntryStart(wxArgc, argv)) {
    std::fprintf(stderr, "cannot start wxWidgets: is there a display?\n");
    return 1;
  }
  wxArrayString arguments;
  arguments.Add(program);
  if (!TheApp().Start(arguments)) return 1;
  CMainFrame* frame = TheApp().GetMainFrame();
  Pump(500);
  CSplashWnd::HideSplash();
  PhotographAll(frame);
  frame->GetView()->SetModified(false);
  frame->Close(true);
  Pump(100);
  wxEntryCleanup();
  return 0;
}

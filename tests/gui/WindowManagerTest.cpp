// The program under a window manager (openbox), which places, stacks and
// resizes windows on its own: what bare Xvfb never shows.

#include <signal.h>

#include <algorithm>
#include <optional>

#include <gtk/gtk.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/image.h>

#include "GuiTestSupport.h"
#include "WindowManagerProbe.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "ui/CMainFrame.h"
#include "ui/CProcessDlg.h"
#include "ui/CSplashWnd.h"
#include "ui/CVelkorApp.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

const std::string PROGRAM = std::string(VELKOR_BINARY_DIR) + "/ui/VelkorPC";

// The window of that title the manager has taken on, if any.
std::optional<ManagedWindow> Managed(const std::string& title) {
  for (const ManagedWindow& window : ManagedWindows()) {
    if (window.title == title) return window;
  }
  return std::nullopt;
}

bool AnySplashManaged() {
  const std::vector<ManagedWindow> windows = ManagedWindows();
  return std::any_of(windows.begin(), windows.end(),
                     [](const ManagedWindow& window) { return window.type == "_NET_WM_WINDOW_TYPE_SPLASH"; });
}

class WindowManagerTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    m_wm = StartWindowManager();
    if (m_wm < 0) GTEST_SKIP() << "openbox did not start (scripts/install-deps.sh)";
  }

  void TearDown() override {
    GuiTest::TearDown();
    StopWindowManager(m_wm);
  }

  // The frame as the window manager placed it, with the manager's border.
  wxRect SettledRect() { return SettledFrameExtents(m_pFrame->GetHandle()); }

  pid_t m_wm = -1;
};

TEST_F(WindowManagerTest, FrameOpensCentredWithThePictureAboveIt) {
  ASSERT_NE(Start({}), nullptr);
  const wxRect frame = SettledRect();
  const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(m_pFrame)).GetClientArea();
  // The window manager's border and title bar move it by a few pixels.
  EXPECT_LE(std::abs(frame.GetLeft() + frame.width / 2 - (screen.GetLeft() + screen.width / 2)), 30) << frame.x;
  EXPECT_LE(std::abs(frame.GetTop() + frame.height / 2 - (screen.GetTop() + screen.height / 2)), 30) << frame.y;

  // What the screen shows in the middle of the picture is the picture.
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  const wxRect picture = splash->GetScreenRect();
  wxImage expected(CVelkorApp::ResourcePath("splash.png"), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(expected.IsOk());
  wxBitmap shot(picture.width, picture.height);
  {
    wxScreenDC screenDc;
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, picture.width, picture.height, &screenDc, picture.x, picture.y);
  }
  const wxImage seen = shot.ConvertToImage();
  int differing = 0;
  for (int y = 40; y < picture.height; y += 80) {
    for (int x = 40; x < picture.width; x += 80) {
      const int delta = std::abs(seen.GetRed(x, y) - expected.GetRed(x, y)) +
                        std::abs(seen.GetGreen(x, y) - expected.GetGreen(x, y)) +
                        std::abs(seen.GetBlue(x, y) - expected.GetBlue(x, y));
      if (delta > 24) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(WindowManagerTest, FileFromTheCommandLineShowsItsFirstLineWithTheCaretThere) {
  std::string text;
  for (int line = 1; line <= 200; ++line) text += "        DELAY " + std::to_string(line) + "\r\n";
  const std::string path = m_dir.File("long.qzc");
  WriteFileBytes(path, text);
  // It went wrong in about half of the starts: start a few times.
  for (int start = 0; start < 4; ++start) {
    ASSERT_NE(Start({"-Embedding", path}), nullptr);
    SettledRect();
    Pump(200);
    EXPECT_EQ(View()->GetFirstVisibleLine(), 0) << "start " << start;
    EXPECT_EQ(View()->GetInsertionPoint(), 0) << "start " << start;
    CloseProgram();
  }
}

// What the manager lets the user do with the window is what its frame shows:
// no close, minimise or maximise box.
TEST_F(WindowManagerTest, ProgressWindowOffersNoCloseMinimiseOrMaximiseAndKeepsItsSizeAndPlace) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  SettledRect();
  CProcessDlg progress;
  progress.Create(m_pFrame);
  wxDialog* window = progress.GetWindow();
  ASSERT_NE(window, nullptr);
  std::optional<ManagedWindow> seen;
  ASSERT_TRUE(PumpUntil([&] {
    seen = Managed("消息窗口");
    return seen && !seen->actions.empty();
  }, 5000));
  for (const char* action : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                             "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
    EXPECT_EQ(std::count(seen->actions.begin(), seen->actions.end(), action), 0) << action;
  }
  EXPECT_EQ(wxSize(seen->width, seen->height), window->ConvertDialogToPixels(wxSize(170, 15)));
  const wxRect owner = m_pFrame->GetScreenRect();
  EXPECT_LE(std::abs(seen->x + seen->width / 2 - (owner.x + owner.width / 2)), 2) << seen->x;
  EXPECT_LE(std::abs(seen->y + seen->height / 2 - (owner.y + owner.height / 2)), 2) << seen->y;
  progress.Destroy();
}

// The real program, started as a user starts it, until its start-up picture
// has gone. GTK reports on standard error when it lays the frame out at a
// size the frame cannot hold.
TEST_F(WindowManagerTest, StartUpWithThePictureReportsNoGtkTrouble) {
  const std::string errPath = m_dir.File("stderr");
  BackgroundProgram program(PROGRAM, {}, errPath);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(PumpUntil([] { return Managed("无标题 - VelkorPC") && AnySplashManaged(); }));
  EXPECT_TRUE(PumpUntil([] { return !AnySplashManaged(); }));
  program.Signal(SIGTERM);
  program.Wait();
  const std::string err = ReadFileBytes(errPath);
  EXPECT_EQ(err.find("CRITICAL"), std::string::npos) << err;
  EXPECT_EQ(err.find("Gtk-WARNING"), std::string::npos) << err;
}

}  // namespace
}  // namespace velkor::test

// The start-up picture: when it shows, how long, and the key or click that
// closes it and goes no further.

#include <wx/display.h>
#include <wx/uiaction.h>

#include "GuiTestSupport.h"
#include "ui/CMainFrame.h"
#include "ui/CSplashWnd.h"
#include "ui/CVelkorApp.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

bool SplashGone() { return CSplashWnd::Current() == nullptr; }

TEST_F(GuiTest, SplashShowsCentredAndGoesByItself) {
  ASSERT_NE(Start({}), nullptr);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->IsShown());
  EXPECT_EQ(splash->GetClientSize(), wxSize(750, 393));
  const wxRect screen = wxDisplay(splash).GetGeometry();
  const wxPoint offset = splash->GetScreenRect().GetTopLeft() - screen.GetTopLeft();
  EXPECT_NEAR(offset.x, (screen.width - 750) / 2, 1);
  EXPECT_NEAR(offset.y, (screen.height - 393) / 2, 1);
  EXPECT_TRUE(PumpUntil(SplashGone));
}

TEST_F(GuiTest, EmbeddingOrAutomationSwitchOrAMissingPictureShowsNone) {
  for (const char* argument : {"-Embedding", "/Embedding", "-Automation", "/Automation", "-embedding"}) {
    ASSERT_NE(Start({argument}), nullptr) << argument;
    EXPECT_TRUE(SplashGone()) << argument;
    CloseProgram();
  }
  ASSERT_NE(Start({}), nullptr);
  CSplashWnd::HideSplash();
  CSplashWnd::ShowSplash(m_pFrame, wxString::FromUTF8(m_dir.File("none.png")));
  EXPECT_TRUE(SplashGone());
  WriteFileBytes(m_dir.File("broken.png"), "not a picture");
  // Any dialog here (an error box about the picture) fails the test.
  wxTEST_DIALOG(CSplashWnd::ShowSplash(m_pFrame, wxString::FromUTF8(m_dir.File("broken.png"))),
                wxExpectAny(wxID_OK).Optional());
  EXPECT_TRUE(SplashGone());
}

TEST_F(GuiTest, KeyThatClosesTheSplashNeverReachesTheEditor) {
  ASSERT_NE(Start({}), nullptr);
  ASSERT_FALSE(SplashGone());
  View()->SetFocus();
  Pump(50);
  wxUIActionSimulator input;
  input.Char('x');
  ASSERT_TRUE(PumpUntil(SplashGone));
  Pump(100);
  EXPECT_EQ(View()->GetValue(), "");
  // With the picture gone the same key types as usual.
  input.Char('y');
  EXPECT_TRUE(PumpUntil([this] { return View()->GetValue() == "y"; }, 3000)) << View()->GetValue();
}

TEST_F(GuiTest, ClickThatClosesTheSplashNeverReachesTheEditor) {
  ASSERT_NE(Start({}), nullptr);
  View()->ChangeValue("END\nEND\nEND\n");
  View()->SetInsertionPoint(0);
  Pump(50);
  ASSERT_FALSE(SplashGone());
  // A point of the editor's third row, away from the picture in the middle.
  const wxPoint third = View()->ClientToScreen(View()->PointFromPosition(View()->PositionFromLine(2)) +
                                               wxPoint(2, View()->TextHeight(2) / 2));
  wxUIActionSimulator input;
  input.MouseMove(third);
  input.MouseClick();
  ASSERT_TRUE(PumpUntil(SplashGone));
  Pump(100);
  EXPECT_EQ(View()->GetInsertionPoint(), 0);
  EXPECT_EQ(StatusText(PANE_LINE_NUMBER), "行号： 1");
  input.MouseClick();
  EXPECT_TRUE(PumpUntil([this] { return StatusText(PANE_LINE_NUMBER) == "行号： 3"; }, 3000))
      << StatusText(PANE_LINE_NUMBER);
}

}  // namespace
}  // namespace velkor::test

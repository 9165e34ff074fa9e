// The line-number pane: display rows of the caret, refreshed by key-down and
// click only, with real key presses.

#include <wx/uiaction.h>

#include "GuiTestSupport.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

class LineNumberTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NE(Start({"-Embedding"}), nullptr);
    View()->SetFocus();
    Pump(50);
  }
  // Presses `key` and waits for the pane to read "行号： row".
  bool PaneAfterKey(int key, int row) {
    // The press arrives through the event loop, so the pane is polled for up to 3 s instead of
    // being read at once; false means the expected row never showed.
    m_input.Char(key);
    const std::string expected = "行号： " + std::to_string(row);
    return PumpUntil([&] { return StatusText(PANE_LINE_NUMBER) == expected; }, 3000);
  }

  wxUIActionSimulator m_input;
};

TEST_F(LineNumberTest, RowsCountFromTheTopOfTheTextWhereverItIsScrolled) {
  wxString text;
  for (int i = 1; i <= 60; ++i) text << "LINE" << i << "\n";
  View()->ChangeValue(text);
  // Row index 49 is LINE50. Scrolling to the end afterwards leaves the caret where it was, so
  // Right still has to give 50 and Down 51, whatever row is at the top of the window.
  View()->SetInsertionPoint(View()->XYToPosition(0, 49));
  View()->ShowPosition(View()->GetLastPosition());
  Pump(100);
  EXPECT_TRUE(PaneAfterKey(WXK_RIGHT, 50)) << StatusText(PANE_LINE_NUMBER);
  EXPECT_TRUE(PaneAfterKey(WXK_DOWN, 51)) << StatusText(PANE_LINE_NUMBER);
}

TEST_F(LineNumberTest, WrappedLineCountsAsTheRowsItTakes) {
  int textWidth = View()->GetClientSize().x - View()->GetMarginLeft() - View()->GetMarginRight();
  for (int margin = 0; margin < 5; ++margin) textWidth -= View()->GetMarginWidth(margin);
  // Whole characters that fit in one display row. With 80 per row the line below gets 120
  // characters and takes two rows, which puts END on row 3.
  const int perRow = textWidth / View()->TextWidth(wxSTC_STYLE_DEFAULT, "A");
  const wxString longLine(wxUniChar('A'), static_cast<std::size_t>(perRow * 3 / 2));
  View()->ChangeValue(longLine + "\nEND\n");
  // One past the line break, so the caret starts on END.
  View()->SetInsertionPoint(static_cast<long>(longLine.length()) + 1);
  Pump(100);
  EXPECT_TRUE(PaneAfterKey(WXK_RIGHT, 3)) << StatusText(PANE_LINE_NUMBER);
}

TEST_F(LineNumberTest, EnterAndTypingLeaveThePaneUntilTheNextMovingKey) {
  View()->ChangeValue("L1\nL2\nL3\nL4\nL5");
  View()->SetInsertionPointEnd();
  Pump(50);
  EXPECT_TRUE(PaneAfterKey(WXK_END, 5));
  m_input.Char(WXK_RETURN);
  // Waits for the text, since the pane is expected not to change; the extra 50 ms then give a
  // wrong refresh time to show itself.
  ASSERT_TRUE(PumpUntil([this] { return View()->GetValue().EndsWith("L5\n"); }, 3000)) << View()->GetValue();
  Pump(50);
  EXPECT_EQ(StatusText(PANE_LINE_NUMBER), "行号： 5");
  EXPECT_TRUE(PaneAfterKey(WXK_RIGHT, 6)) << StatusText(PANE_LINE_NUMBER);
  // Characters typed on the row leave the pane as it is.
  m_input.Text("abc");
  ASSERT_TRUE(PumpUntil([this] { return View()->GetValue().EndsWith("L5\nabc"); }, 3000)) << View()->GetValue();
  Pump(50);
  EXPECT_EQ(StatusText(PANE_LINE_NUMBER), "行号： 6");
}

}  // namespace
}  // namespace velkor::test

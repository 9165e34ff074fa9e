// The main window's X window destroyed by another program (`xdotool
// windowclose`, a window manager's kill): the program asks to save first, as
// 退出 does, and never dies of it. Each case runs bare and under openbox,
// and the destruction runs ten times over, with the editor drawing into the
// window while it goes.

#include <algorithm>

#include <gtk/gtk.h>

#include "GuiTestSupport.h"
#include "WindowManagerProbe.h"
#include "editor/RecoveryCopy.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorView.h"

namespace velkor::test {
namespace {

constexpr int DESTRUCTIONS = 10;

class ForeignCloseTest : public GuiTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (!GetParam()) return;
    m_manager = StartWindowManager();
    if (m_manager < 0) GTEST_SKIP() << "openbox did not start (scripts/install-deps.sh)";
  }

  void TearDown() override {
    GuiTest::TearDown();
    StopWindowManager(m_manager);
  }

  // A frame with typed text, shown and drawn, as the user has it.
  CMainFrame* StartTyped() {
    CMainFrame* frame = Start({"-Embedding"});
    if (frame == nullptr) return nullptr;
    TypeText(View(), "DELAY 5\n");
    PumpUntil([&] { return gtk_widget_get_mapped(frame->GetHandle()); }, 5000);
    Pump(100);
    return frame;
  }

  // Until `frame` is gone; false when it stays.
  static bool FrameGoes(CMainFrame* frame) {
    return PumpUntil(
        [&] { return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), frame) == wxTopLevelWindows.end(); },
        5000);
  }

  pid_t m_manager = -1;
};

TEST_P(ForeignCloseTest, DestroyedWindowAsksToSaveAndEndsWithoutAnXError) {
  for (int run = 0; run < DESTRUCTIONS; ++run) {
    CMainFrame* frame = StartTyped();
    ASSERT_NE(frame, nullptr);
    m_messages.clear();
    wxTEST_DIALOG({
      DestroyWindowFromOutside(frame->GetHandle());
      // The editor draws into the window before the program learns it went.
      View()->Refresh();
      View()->Update();
      EXPECT_TRUE(FrameGoes(frame)) << "run " << run;
    }, ExpectMessage(&m_messages, wxID_NO));
    m_pFrame = nullptr;
    ASSERT_EQ(m_messages.size(), 1u) << "run " << run;
    EXPECT_EQ(m_messages[0].text, "是否保存对 无标题 的更改?");
    // Given up deliberately: nothing is kept.
    EXPECT_EQ(CRecoveryStore().Find(""), std::nullopt);
  }
}

// Cancel cannot bring the window back: the program ends, and the text waits
// for the next start.
TEST_P(ForeignCloseTest, CancelledPromptOfADestroyedWindowKeepsTheText) {
  CMainFrame* frame = StartTyped();
  ASSERT_NE(frame, nullptr);
  wxTEST_DIALOG({
    DestroyWindowFromOutside(frame->GetHandle());
    EXPECT_TRUE(FrameGoes(frame));
  }, ExpectMessage(&m_messages, wxID_CANCEL));
  m_pFrame = nullptr;
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(CRecoveryStore().Find(""), "DELAY 5\n");
}

INSTANTIATE_TEST_SUITE_P(BareAndManaged, ForeignCloseTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& run) {
                           return run.param ? "UnderOpenbox" : "BareX";
                         });

}  // namespace
}  // namespace velkor::test

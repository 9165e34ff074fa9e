// The Edit menu's Undo with real key presses: it takes back the last edit
// operation, a second Undo gives it back, and New leaves nothing to undo.

#include <wx/clipbrd.h>
#include <wx/uiaction.h>

#include "GuiTestSupport.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

class UndoTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    WriteFileBytes(m_dir.File("blink.qzc"), GBK_PROGRAM);
    ASSERT_NE(Start({"-Embedding", m_dir.File("blink.qzc")}), nullptr);
    View()->SetFocus();
    Pump(50);
  }
  // Presses `key` with `modifiers` and waits for the editor to hold `text`.
  bool TextAfterKey(int key, int modifiers, const std::string& text) {
    m_input.Char(key, modifiers);
    return TextBecomes(text);
  }
  bool TextAfterTyping(const char* typed, const std::string& text) {
    m_input.Text(typed);
    return TextBecomes(text);
  }
  bool TextBecomes(const std::string& text) {
    return PumpUntil([&] { return View()->GetEditorText() == text; }, 3000);
  }

  wxUIActionSimulator m_input;
};

const std::string LOADED = "' 中文注释\nSTART:  SETB O2        ; 输出\n        DELAY 500\n        END\n";

TEST_F(UndoTest, UndoTakesBackTheTypedRunAndASecondUndoRedoesItUntilNew) {
  EXPECT_FALSE(IsCommandEnabled(m_pFrame, ID_EDIT_UNDO));
  // Two runs of typing, split by a key that moves the caret.
  View()->SetInsertionPointEnd();
  ASSERT_TRUE(TextAfterTyping("SETB O3", LOADED + "SETB O3")) << View()->GetValue();
  EXPECT_TRUE(IsCommandEnabled(m_pFrame, ID_EDIT_UNDO));
  ASSERT_TRUE(TextAfterKey(WXK_HOME, wxMOD_NONE, LOADED + "SETB O3"));
  ASSERT_TRUE(TextAfterTyping("L1: ", LOADED + "L1: SETB O3")) << View()->GetValue();

  EXPECT_TRUE(TextAfterKey('Z', wxMOD_CONTROL, LOADED + "SETB O3")) << View()->GetValue();
  EXPECT_EQ(View()->GetInsertionPoint(), View()->GetLastPosition() - 7);
  EXPECT_TRUE(TextAfterKey('Z', wxMOD_CONTROL, LOADED + "L1: SETB O3")) << View()->GetValue();
  EXPECT_TRUE(TextAfterKey(WXK_BACK, wxMOD_ALT, LOADED + "SETB O3")) << View()->GetValue();
  // Undo is a change like any other: the text must be saved or dropped.
  EXPECT_TRUE(View()->IsModified());
  EXPECT_TRUE(IsCommandEnabled(m_pFrame, ID_EDIT_UNDO));

  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_NEW), ExpectMessage(&m_messages, wxID_NO));
  EXPECT_EQ(View()->GetEditorText(), "");
  EXPECT_FALSE(IsCommandEnabled(m_pFrame, ID_EDIT_UNDO));
  m_input.Char('Z', wxMOD_CONTROL);
  Pump(100);
  EXPECT_EQ(View()->GetEditorText(), "");
  EXPECT_FALSE(View()->IsModified());
}

TEST_F(UndoTest, BackspaceRunsCutsAndPastesAreUndoneEachOnItsOwn) {
  View()->SetEditorText("DELAY 500");
  View()->SetInsertionPointEnd();
  ASSERT_TRUE(TextAfterKey(WXK_BACK, wxMOD_NONE, "DELAY 50"));
  ASSERT_TRUE(TextAfterKey(WXK_BACK, wxMOD_NONE, "DELAY 5"));
  ASSERT_TRUE(TextAfterKey(WXK_BACK, wxMOD_NONE, "DELAY "));
  ASSERT_TRUE(TextAfterTyping("100", "DELAY 100")) << View()->GetValue();
  EXPECT_TRUE(TextAfterKey('Z', wxMOD_CONTROL, "DELAY ")) << View()->GetValue();
  EXPECT_TRUE(TextAfterKey('Z', wxMOD_CONTROL, "DELAY 100")) << View()->GetValue();

  // A cut gives back the text with its selection.
  View()->SetSelection(0, 5);
  ASSERT_TRUE(TextAfterKey('X', wxMOD_CONTROL, " 100")) << View()->GetValue();
  EXPECT_TRUE(TextAfterKey('Z', wxMOD_CONTROL, "DELAY 100")) << View()->GetValue();
  EXPECT_EQ(View()->GetStringSelection(), "DELAY");

  // Each paste is an operation of its own: Undo takes back only the second.
  View()->SetInsertionPointEnd();
  ASSERT_TRUE(TextAfterKey('V', wxMOD_CONTROL, "DELAY 100DELAY")) << View()->GetValue();
  ASSERT_TRUE(TextAfterKey('V', wxMOD_CONTROL, "DELAY 100DELAYDELAY")) << View()->GetValue();
  EXPECT_TRUE(TextAfterKey('Z', wxMOD_CONTROL, "DELAY 100DELAY")) << View()->GetValue();
}

// Paste is enabled from the clipboard's own notice that it changed hands,
// whoever put text there or took it away.
TEST_F(UndoTest, PasteIsEnabledExactlyWhileTheClipboardHoldsText) {
  {
    wxClipboardLocker clipboard;
    ASSERT_FALSE(!clipboard);
    wxTheClipboard->SetData(new wxTextDataObject("DELAY 5"));
  }
  EXPECT_TRUE(PumpUntil([&] { return IsCommandEnabled(m_pFrame, ID_EDIT_PASTE); }, 3000));
  {
    wxClipboardLocker clipboard;
    ASSERT_FALSE(!clipboard);
    wxTheClipboard->Clear();
  }
  EXPECT_TRUE(PumpUntil([&] { return !IsCommandEnabled(m_pFrame, ID_EDIT_PASTE); }, 3000));
}

}  // namespace
}  // namespace velkor::test

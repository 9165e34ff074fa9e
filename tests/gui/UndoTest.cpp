// The Edit menu's Undo and Redo with real key presses: Undo goes back step
// by step over typing, paste and replace, Redo forward again, and New
// leaves nothing to undo.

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

TEST_F(UndoTest, UndoGoesBackStepByStepAndRedoForwardUntilNew) {
  EXPECT_FALSE(IsCommandEnabled(m_pFrame, ID_EDIT_UNDO));
  EXPECT_FALSE(IsCommandEnabled(m_pFrame, ID_EDIT_REDO));
  View()->SetInsertionPointEnd();
  ASSERT_TRUE(TextAfterTyping("SETB O3", LOADED + "SETB O3")) << View()->GetValue();
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "*blink.qzc - VelkorPC");
  ASSERT_TRUE(TextAfterKey(WXK_HOME, wxMOD_NONE, LOADED + "SETB O3"));
  ASSERT_TRUE(TextAfterTyping("L1: ", LOADED + "L1: SETB O3")) << View()->GetValue();

  // A paste and a replace of every "O" are one step each.
  {
    wxClipboardLocker clipboard;
    ASSERT_FALSE(!clipboard);
    wxTheClipboard->SetData(new wxTextDataObject("DELAY 5"));
  }
  View()->SetInsertionPointEnd();
  ASSERT_TRUE(TextAfterKey('V', wxMOD_CONTROL, LOADED + "L1: SETB O3DELAY 5")) << View()->GetValue();
  EXPECT_EQ(View()->Search().ReplaceAll("O3", "O4", wxFR_DOWN | wxFR_MATCHCASE), 1);
  ASSERT_EQ(View()->GetEditorText(), LOADED + "L1: SETB O4DELAY 5");

  EXPECT_TRUE(TextAfterKey('Z', wxMOD_CONTROL, LOADED + "L1: SETB O3DELAY 5")) << View()->GetValue();
  EXPECT_TRUE(TextAfterKey('Z', wxMOD_CONTROL, LOADED + "L1: SETB O3")) << View()->GetValue();
  EXPECT_TRUE(TextAfterKey('Z', wxMOD_CONTROL, LOADED + "SETB O3")) << View()->GetValue();
  EXPECT_TRUE(TextAfterKey(WXK_BACK, wxMOD_ALT, LOADED)) << View()->GetValue();
  // Back at the text as it was opened: nothing to save, nothing more to undo.
  EXPECT_FALSE(View()->IsModified());
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "blink.qzc - VelkorPC");
  EXPECT_FALSE(IsCommandEnabled(m_pFrame, ID_EDIT_UNDO));

  EXPECT_TRUE(TextAfterKey('Y', wxMOD_CONTROL, LOADED + "SETB O3")) << View()->GetValue();
  EXPECT_TRUE(TextAfterKey('Y', wxMOD_CONTROL, LOADED + "L1: SETB O3")) << View()->GetValue();
  RunCommand(m_pFrame, ID_EDIT_REDO);
  RunCommand(m_pFrame, ID_EDIT_REDO);
  EXPECT_EQ(View()->GetEditorText(), LOADED + "L1: SETB O4DELAY 5");
  EXPECT_FALSE(IsCommandEnabled(m_pFrame, ID_EDIT_REDO));
  EXPECT_TRUE(View()->IsModified());

  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_NEW), ExpectMessage(&m_messages, wxID_NO));
  EXPECT_EQ(View()->GetEditorText(), "");
  EXPECT_FALSE(IsCommandEnabled(m_pFrame, ID_EDIT_UNDO));
  m_input.Char('Z', wxMOD_CONTROL);
  Pump(100);
  EXPECT_EQ(View()->GetEditorText(), "");
  EXPECT_FALSE(View()->IsModified());
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "无标题 - VelkorPC");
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

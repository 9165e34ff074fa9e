// The compile dialog, run for real over the editor's unsaved text.

#include <wx/accel.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "GuiTestSupport.h"
#include "compiler/Translate.h"
#include "ui/CMainFrame.h"
#include "ui/CTranslateDlg.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

// CTest runs every case in a process of its own (and this one comes before
// any case that browses), so this is the name the program starts with.
TEST(TranslateTargetName, StartsAsTheProgramDefault) { EXPECT_EQ(g_strTargetName, "程序.qzo"); }

class TranslateTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    GTestModalHook::RealDialogs().insert("IDD_TRANSLATE");
    g_strTargetName = "程序.qzo";
    ASSERT_NE(Start({"-Embedding"}), nullptr);
  }

  CTranslateDlg& Dialog() { return View()->m_dlgTranslate; }
  bool DialogShown() { return Dialog().GetWindow() != nullptr && Dialog().GetWindow()->IsShown(); }
  std::string TargetBox() {
    return XRCCTRL(*Dialog().GetWindow(), "IDC_TARGET", wxTextCtrl)->GetValue().utf8_string();
  }
  // Clicks the named buttons of the dialog, one after the other, once it is up.
  void ClickWhenShown(std::vector<const char*> buttons) {
    WhenShown([this] { return DialogShown(); }, [this, buttons] {
      for (const char* button : buttons) ClickButton(Dialog().GetWindow(), button);
    });
  }
  // The object file the compiler makes of `source` on its own.
  std::string CompiledAlone(const std::string& source) {
    const std::string path = m_dir.File("reference.qzo");
    CompileProgram(source, path);
    return ReadFileBytes(path);
  }
};

TEST_F(TranslateTest, F8AndTheMenuCompileTheUnsavedTextAndTheMessageComesAfterTheDialog) {
  TypeText(View(), "' 中文注释\nSETB O2\nEND\n");
  const std::string target = m_dir.File("blink.qzo");
  const std::string success = "编译成功！目标文件：" + target + " !";
  bool dialogShownDuringMessage = true;
  ExpectFileChooser::Offered offered;

  // F8, as the frame's accelerators translate it.
  wxKeyEvent f8(wxEVT_KEY_DOWN);
  f8.m_keyCode = WXK_F8;
  const int command = m_pFrame->GetAcceleratorTable()->GetCommand(f8);
  ASSERT_EQ(command, ID_TRANSLATE);
  ClickWhenShown({"IDC_BROWSE", "IDC_COMPILE"});
  wxTEST_DIALOG(RunCommand(m_pFrame, command), ExpectFileChooser(target, &offered),
                ExpectMessage(&m_messages, wxID_OK, [&] { dialogShownDuringMessage = DialogShown(); }));
  EXPECT_FALSE(dialogShownDuringMessage);
  EXPECT_EQ(Dialog().GetWindow(), nullptr);
  EXPECT_EQ(offered.wildcard, "Text Files(*.qzo)|*.qzo|All Files(*.*)|*.*");
  EXPECT_EQ(offered.fileName, "程序.qzo");
  EXPECT_EQ(g_strTargetName, "blink.qzo");
  EXPECT_EQ(Dialog().m_strTarget.utf8_string(), target);
  EXPECT_EQ(ReadFileBytes(target), CompiledAlone("' \xD6\xD0\xCE\xC4\xD7\xA2\xCA\xCD\r\nSETB O2\r\nEND\r\n"));
  EXPECT_EQ(ReadFileBytes(target).substr(0, 20), "This is VKR200S.qzo!");

  // The menu, after more typing: the same target, the new text.
  View()->SetInsertionPoint(0);
  TypeText(View(), "CLRB O2\n");
  std::string boxOnOpening;
  WhenShown([this] { return DialogShown(); }, [&] {
    boxOnOpening = TargetBox();
    ClickButton(Dialog().GetWindow(), "IDC_COMPILE");
  });
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_TRANSLATE), ExpectMessage(&m_messages));
  EXPECT_EQ(boxOnOpening, target);
  EXPECT_EQ(ReadFileBytes(target), CompiledAlone("CLRB O2\r\n' \xD6\xD0\xCE\xC4\xD7\xA2\xCA\xCD\r\nSETB O2\r\nEND\r\n"));

  ASSERT_EQ(m_messages.size(), 2u);
  EXPECT_EQ(m_messages[0].text, success);
  EXPECT_EQ(m_messages[0].caption, "VelkorPC");
  EXPECT_EQ(m_messages[1].text, success);
  EXPECT_TRUE(View()->IsModified());  // compiling saves nothing
}

TEST_F(TranslateTest, TargetThatCannotBeWrittenKeepsTheDialogOpenAndAFaultyLineEndsIt) {
  TypeText(View(), "' header\n\nFOO 1\nEND\n");
  bool shownDuringFailure = false;
  bool shownAfterFailure = false;
  // No target chosen yet: the open fails and the dialog stays for a browse.
  WhenShown([this] { return DialogShown(); }, [&] {
    ClickButton(Dialog().GetWindow(), "IDC_COMPILE");
    shownAfterFailure = DialogShown();
    ClickButton(Dialog().GetWindow(), "wxID_CANCEL");
  });
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_TRANSLATE),
                ExpectMessage(&m_messages, wxID_OK, [&] { shownDuringFailure = DialogShown(); }));
  EXPECT_TRUE(shownDuringFailure);
  EXPECT_TRUE(shownAfterFailure);

  const std::string target = m_dir.File("faulty.qzo");
  ClickWhenShown({"IDC_BROWSE", "IDC_COMPILE"});
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_TRANSLATE), ExpectFileChooser(target), ExpectMessage(&m_messages));
  EXPECT_EQ(Dialog().GetWindow(), nullptr);
  EXPECT_FALSE(FileExists(target)) << "a refused program leaves no object";

  // Text GBK cannot hold never reaches the compiler.
  View()->SetInsertionPointEnd();
  TypeText(View(), "' \xF0\x9F\x98\x80\n");
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_TRANSLATE), ExpectMessage(&m_messages));

  ASSERT_EQ(m_messages.size(), 3u);
  EXPECT_EQ(m_messages[0].text, "不能生成文件：  ！");
  EXPECT_EQ(m_messages[1].text, "第 1 行程序命令错误！");
  EXPECT_EQ(m_messages[2].text, "第 5 行含有GBK编码无法保存的字符，无法编译。");
}

}  // namespace
}  // namespace velkor::test

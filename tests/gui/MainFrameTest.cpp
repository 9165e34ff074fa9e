// Start-up, the main frame's menus, bars and accelerators, the enabling of
// the commands, the info window and the recent-file list.

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <regex>

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include "GuiTestSupport.h"
#include "link/PortNames.h"
#include "support/PtyPair.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorApp.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

TEST_F(GuiTest, StartWithoutArgumentsShowsAnUntitledDocumentAndLineOne) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "无标题 - VelkorPC");
  EXPECT_EQ(StatusText(PANE_MESSAGE), "就绪");
  EXPECT_EQ(StatusText(PANE_LINE_NUMBER), "行号： 1");
  EXPECT_EQ(View()->GetValue(), "");
  EXPECT_TRUE(m_pFrame->IsShown());
  // The link timer runs from the start, before any connection is made.
  EXPECT_TRUE(View()->IsLinkTimerRunning());
  EXPECT_EQ(m_pFrame->GetStatusBar()->GetFieldsCount(), PANE_COUNT);
  EXPECT_EQ(m_pFrame->GetStatusBar()->GetStatusWidth(PANE_LINE_NUMBER), 80);
}

// Runs the program twice in one process: the first start has to be closed before the second, whose
// file of 1 << 20 = 1,048,576 bytes is refused with one message box and leaves no frame.
TEST_F(GuiTest, StartWithAFileOpensItAndAFileTooLargeEndsTheStart) {
  WriteFileBytes(m_dir.File("blink.qzc"), GBK_PROGRAM);
  ASSERT_NE(Start({"-Embedding", m_dir.File("blink.qzc")}), nullptr);
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "blink.qzc - VelkorPC");
  // The file holds GBK with CR LF, while the editor's text comes back as UTF-8 with bare line
  // feeds.
  EXPECT_EQ(View()->GetEditorText(), "' 中文注释\nSTART:  SETB O2        ; 输出\n        DELAY 500\n        END\n");
  CloseProgram();

  WriteFileBytes(m_dir.File("big.qzc"), ProgramOfSize(1 << 20));
  wxTEST_DIALOG(Start({"/Automation", m_dir.File("big.qzc")}), ExpectMessage(&m_messages));
  EXPECT_EQ(m_pFrame, nullptr);
  // Stops here on a wrong count, because indexing an empty vector below would be undefined.
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "文件过大，无法打开。");
  EXPECT_EQ(m_messages[0].caption, "VelkorPC");
}

TEST_F(GuiTest, MenusHoldTheirCommandsInOrder) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  struct Popup {
    const char* title;
    std::vector<std::pair<int, const char*>> items;  // id 0: separator
  };
  // Labels carry the shortcut after a tab, so this table checks the keys shown in the menus too.
  // Whether the keys are bound is checked against the accelerator table in a test further down.
  const Popup expected[] = {
      {"文件(&F)",
       {{ID_FILE_NEW, "新建(&N)\tCtrl+N"}, {ID_FILE_OPEN, "打开(&O)...\tCtrl+O"},
        {ID_FILE_SAVE, "保存(&S)\tCtrl+S"}, {ID_FILE_SAVE_AS, "另存为(&A)..."}, {0, ""},
        {ID_LOAD_CUT, "载入(L)..."}, {0, ""}, {ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
        {ID_FILE_PRINT_PREVIEW, "打印预览(&V)"}, {ID_FILE_PRINT_SETUP, "打印设置(&R)..."}, {0, ""},
        {ID_FILE_MRU_FILE1, "最近文件"}, {0, ""}, {ID_APP_EXIT, "退出(&X)"}}},
      {"编辑(&E)",
       {{ID_EDIT_UNDO, "撤消(&U)\tCtrl+Z"}, {0, ""}, {ID_EDIT_CUT, "剪切(&T)\tCtrl+X"},
        {ID_EDIT_COPY, "复制(&C)\tCtrl+C"}, {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"}, {0, ""},
        {ID_EDIT_REDO, "重做(&R)\tCtrl+Y"}, {ID_EDIT_FIND, "查找(&F)...\tCtrl+F"},
        {ID_EDIT_FIND_NEXT, "查找下一个(&N)\tF3"}, {ID_EDIT_REPLACE, "替换(&E)...\tCtrl+H"},
        {ID_EDIT_GOTO_LINE, "转到行(&G)...\tCtrl+G"}, {ID_EDIT_SELECT_ALL, "全选(&A)\tCtrl+A"},
        {ID_EDIT_NEXT_ERROR, "下一个错误(&X)\tF4"}}},
      {"工具(&T)",
       {{ID_TRANSLATE, "程序编译\tF8"}, {ID_TRANSLATE_DOWNLOAD, "编译并下载\tCtrl+F8"}, {ID_SET_PAR, "寄存器设置"}}},
      {"控制器会话(&L)",
       {{ID_SET_SERIES, "串口设置"}, {ID_CONNECT, "连接控制器"}, {ID_DOWN_PRO, "下载程序"},
        {ID_DOWN_PAR, "下载参数"}, {ID_DOWN_BYTE, "下载液晶画面"}, {ID_DISCONNECT, "断开连接"}}},
      {"查看(&V)",
       {{ID_VIEW_TOOLBAR, "工具栏(&T)"}, {ID_VIEW_STATUS_BAR, "状态栏(&S)"}, {ID_MESSAGE, "信息窗口"}, {0, ""},
        {ID_VIEW_FONT, "字体(&O)..."}}},
      {"帮助(&H)", {{ID_APP_ABOUT, "关于 VelkorPC..."}, {0, ""}, {ID_HELP_INSTRUCTIONS, "指令参考(&I)"}}},
  };
  wxMenuBar* bar = m_pFrame->GetMenuBar();
  // Has to stop the test on a mismatch, since the loop uses one index for both the bar and the
  // expected list.
  ASSERT_EQ(bar->GetMenuCount(), std::size(expected));
  for (std::size_t m = 0; m < std::size(expected); ++m) {
    EXPECT_EQ(bar->GetMenuLabel(m).utf8_string(), expected[m].title);
    const wxMenuItemList& items = bar->GetMenu(m)->GetMenuItems();
    // Equal sizes keep the running index below within the expected items.
    ASSERT_EQ(items.size(), expected[m].items.size()) << expected[m].title;
    std::size_t i = 0;
    for (const wxMenuItem* item : items) {
      // The index moves on for separators too, so list and menu stay in step. It is already one
      // past the entry when the failure text prints it: the separator at index 4 of the file menu
      // is reported as 5.
      const auto& [id, text] = expected[m].items[i++];
      if (id == 0) {
        EXPECT_TRUE(item->IsSeparator()) << expected[m].title << " " << i;
        continue;
      }
      EXPECT_EQ(item->GetId(), id);
      EXPECT_EQ(item->GetItemLabel().utf8_string(), text);
    }
  }
  EXPECT_EQ(bar->GetHelpString(ID_FILE_NEW).utf8_string(), "建立新文档");
  EXPECT_EQ(bar->GetHelpString(ID_LOAD_CUT).utf8_string(), "载入*.cut文件");
  EXPECT_EQ(bar->GetHelpString(ID_TRANSLATE).utf8_string(), "");
  EXPECT_EQ(bar->GetHelpString(ID_TRANSLATE_DOWNLOAD).utf8_string(), "编译程序，成功后以上次的程序号下载到控制器");
}

TEST_F(GuiTest, ToolbarHasElevenSlotsWithChinesePrompts) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  struct Slot {
    int id;  // -1: separator
    const char* tooltip;
    const char* prompt;
  };
  // Slot i of the bar is compared with entry i. Separators count as tools in wx, so eight buttons
  // and three separators make the eleven slots.
  const Slot expected[] = {
      {ID_FILE_NEW, "新建", "建立新文档"},        {ID_FILE_OPEN, "打开", "打开一个现有文档"},
      {ID_FILE_SAVE, "保存", "保存活动文档"},      {-1, "", ""},
      {ID_EDIT_CUT, "剪切", "剪切所选内容，并将其放入剪贴板"},
      {ID_EDIT_COPY, "复制", "复制所选内容，并将其放入剪贴板"},
      {ID_EDIT_PASTE, "粘贴", "插入剪贴板内容"},    {-1, "", ""},
      {ID_FILE_PRINT, "打印", "打印活动文档"},      {-1, "", ""},
      {ID_APP_ABOUT, "关于", "显示程序信息，版本号和版权"},
  };
  wxToolBar* toolBar = m_pFrame->GetToolBar();
  ASSERT_EQ(toolBar->GetToolsCount(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i));
    if (expected[i].id < 0) {
      EXPECT_TRUE(tool->IsSeparator()) << i;
      continue;
    }
    EXPECT_EQ(tool->GetId(), expected[i].id) << i;
    // The short help is the tooltip; the long help is the prompt wx shows in the status bar while
    // the pointer is over the button.
    EXPECT_EQ(tool->GetShortHelp().utf8_string(), expected[i].tooltip);
    EXPECT_EQ(tool->GetLongHelp().utf8_string(), expected[i].prompt);
    EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(16, 15));
  }
}

TEST_F(GuiTest, AcceleratorsBindTheirKeysAndF8Compiles) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  struct Key {
    int key;
    bool ctrl, shift, alt;
    int command;
  };
  // F7 stands here with -1, the value GetCommand returns for a key that has no entry, so its row
  // checks that F7 stays unbound. Undo, cut, copy and paste have two bindings each.
  const Key keys[] = {
      {'N', true, false, false, ID_FILE_NEW},       {'O', true, false, false, ID_FILE_OPEN},
      {'S', true, false, false, ID_FILE_SAVE},      {'P', true, false, false, ID_FILE_PRINT},
      {'Z', true, false, false, ID_EDIT_UNDO},      {'X', true, false, false, ID_EDIT_CUT},
      {'C', true, false, false, ID_EDIT_COPY},      {'V', true, false, false, ID_EDIT_PASTE},
      {WXK_BACK, false, false, true, ID_EDIT_UNDO}, {WXK_DELETE, false, true, false, ID_EDIT_CUT},
      {WXK_INSERT, true, false, false, ID_EDIT_COPY}, {WXK_INSERT, false, true, false, ID_EDIT_PASTE},
      {WXK_F6, false, false, false, ID_NEXT_PANE},  {WXK_F6, false, true, false, ID_PREV_PANE},
      {WXK_F8, false, false, false, ID_TRANSLATE},  {WXK_F7, false, false, false, -1},
      {WXK_F8, true, false, false, ID_TRANSLATE_DOWNLOAD},
      {'Y', true, false, false, ID_EDIT_REDO},      {'F', true, false, false, ID_EDIT_FIND},
      {WXK_F3, false, false, false, ID_EDIT_FIND_NEXT}, {'H', true, false, false, ID_EDIT_REPLACE},
      {'G', true, false, false, ID_EDIT_GOTO_LINE}, {'A', true, false, false, ID_EDIT_SELECT_ALL},
      {WXK_F4, false, false, false, ID_EDIT_NEXT_ERROR},
  };
  const wxAcceleratorTable* table = m_pFrame->GetAcceleratorTable();
  for (const Key& key : keys) {
    // The key event is looked up in the table directly and not sent to the frame, so no command
    // runs and no dialog opens. The modifiers have to be set as well, because they tell F8 from
    // Ctrl+F8.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key.key;
    event.SetControlDown(key.ctrl);
    event.SetShiftDown(key.shift);
    event.SetAltDown(key.alt);
    EXPECT_EQ(table->GetCommand(event), key.command) << key.key;
  }
}

TEST_F(GuiTest, CommandsAreEnabledByTheConnectionFlagAndNeverForTheCutFile) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  struct Rule {
    int id;
    bool whenIdle;
    bool whenConnected;
  };
  // Connect is the one command offered while idle and greyed once connected; the three downloads
  // and disconnect are the reverse. The cut file stays greyed in both states and the rest stay
  // enabled.
  const Rule rules[] = {
      {ID_TRANSLATE, true, true},   {ID_SET_SERIES, true, true},  {ID_CONNECT, true, false},
      {ID_DOWN_PRO, false, true},   {ID_DOWN_PAR, false, true},   {ID_DOWN_BYTE, false, true},
      {ID_DISCONNECT, false, true}, {ID_SET_PAR, true, true},     {ID_LOAD_CUT, false, false},
      {ID_TRANSLATE_DOWNLOAD, true, true},
      {ID_MESSAGE, true, true},     {ID_APP_ABOUT, true, true},
  };
  for (const Rule& rule : rules) EXPECT_EQ(IsCommandEnabled(m_pFrame, rule.id), rule.whenIdle) << rule.id;
  // A controller on a pseudo-terminal answers the handshake.
  PtyPair controller;
  // The mapping has to be in place before the connect command, which then opens the slave end of
  // the terminal in place of a serial port.
  MapPortForRun("COM1", controller.slavePath());
  RunCommand(m_pFrame, ID_CONNECT);
  controller.Send({0x01});
  // The connected flag is waited for while events run. Without a connection the second pass over
  // the rules would mean nothing, hence the ASSERT.
  ASSERT_TRUE(PumpUntil([this] { return View()->m_session.IsConnected(); }, 5000));
  for (const Rule& rule : rules) EXPECT_EQ(IsCommandEnabled(m_pFrame, rule.id), rule.whenConnected) << rule.id;
  // A new document drops the connection: the user connects again.
  RunCommand(m_pFrame, ID_FILE_NEW);
  // The rules are then checked a third time, to show that dropping the connection brings back the
  // idle state in full.
  EXPECT_FALSE(View()->m_session.IsConnected());
  for (const Rule& rule : rules) EXPECT_EQ(IsCommandEnabled(m_pFrame, rule.id), rule.whenIdle) << rule.id;
  View()->m_session.Disconnect();
  // The mapping is taken back so that a later test in this process doesn't find COM1 leading to
  // this terminal.
  ForgetPortsMappedForRun();
}

TEST_F(GuiTest, InfoWindowGreysItsCommandWhileOpenIgnoresEnterAndShowsTheFailureInItsHistory) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  // The failure happens before the info window has been opened, so finding it there later shows
  // that the history is kept apart from the window.
  wxTEST_DIALOG(m_pFrame->OpenDocumentFile(m_dir.File("gone.qzc")), ExpectMessage(&m_messages));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "打开文档失败。");

  // The reference is to a member of the view, so it outlives the window: GetWindow() turns null on
  // closing, while m_bOpen can still be read.
  CMessageDlg& info = View()->m_dlgMessage;
  EXPECT_FALSE(info.m_bOpen);
  RunCommand(m_pFrame, ID_MESSAGE);
  ASSERT_NE(info.GetWindow(), nullptr);
  EXPECT_TRUE(info.m_bOpen);
  EXPECT_TRUE(info.GetWindow()->IsShown());
  EXPECT_EQ(info.GetWindow()->GetTitle().utf8_string(), "信息窗口");
  EXPECT_FALSE(IsCommandEnabled(m_pFrame, ID_MESSAGE));
  auto* line = XRCCTRL(*info.GetWindow(), "IDC_INFO", wxTextCtrl);
  ASSERT_NE(line, nullptr);
  // The system's reason in the program's own language, after the time.
  const std::string detail = "打开文档失败。 " + m_dir.File("gone.qzc") + "：" + std::strerror(ENOENT);
  const std::string shown = line->GetValue().utf8_string();
  // Ten bytes come before the detail: eight for hh:mm:ss and two spaces. Both sizes count UTF-8
  // bytes. The check has to come before substr(10), which would throw on a shorter text.
  ASSERT_EQ(shown.size(), 10 + detail.size()) << shown;
  EXPECT_TRUE(std::regex_match(shown.substr(0, 10), std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}  "))) << shown;
  EXPECT_EQ(shown.substr(10), detail);

  // A key press is offered to a window as wxEVT_CHAR_HOOK first, which is where a dialog would
  // take Enter for its default button. The event is built by hand, so no keyboard focus is needed.
  wxKeyEvent enter(wxEVT_CHAR_HOOK);
  enter.m_keyCode = WXK_RETURN;
  info.GetWindow()->ProcessWindowEvent(enter);
  Pump(20);
  EXPECT_TRUE(info.m_bOpen);

  info.GetWindow()->Close();
  // The pump lets the closing finish before the flag and the window pointer are read.
  Pump(20);
  EXPECT_FALSE(info.m_bOpen);
  EXPECT_EQ(info.GetWindow(), nullptr);
  EXPECT_TRUE(IsCommandEnabled(m_pFrame, ID_MESSAGE));
  RunCommand(m_pFrame, ID_MESSAGE);
  EXPECT_TRUE(info.m_bOpen);
  ASSERT_NE(info.GetWindow(), nullptr);
  // Equal to the text read the first time, time stamp included: the entry is kept, not written
  // anew.
  EXPECT_EQ(XRCCTRL(*info.GetWindow(), "IDC_INFO", wxTextCtrl)->GetValue().utf8_string(), shown);
}

}  // namespace
}  // namespace velkor::test

namespace velkor::test {
namespace {

using namespace velkor::ui;

// A modal dialog of ours: records its title and the texts of its controls.
class ExpectDialog : public wxExpectModalBase<wxDialog, ExpectDialog> {
 public:
  explicit ExpectDialog(std::vector<std::string>* texts) : m_texts(texts) {}

 protected:
  // Answers in the dialog's place, so nothing is shown. The title goes in first and the direct
  // children follow, which is why a test can rely on texts[0] being the caption.
  int OnInvoked(wxDialog* dialog) const override {
    m_texts->push_back(dialog->GetTitle().utf8_string());
    for (const wxWindow* child : dialog->GetChildren()) m_texts->push_back(child->GetLabel().utf8_string());
    return wxID_OK;
  }

 private:
  std::vector<std::string>* m_texts;
};

TEST_F(GuiTest, AboutCommandShowsTheAboutBox) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  EXPECT_TRUE(IsCommandEnabled(m_pFrame, ID_APP_ABOUT));
  std::vector<std::string> texts;
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_APP_ABOUT), ExpectDialog(&texts));
  // Guards texts[0] below; three is the title and at least two controls.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "关于 VelkorPC");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "VelkorPC 1.0 版 (Release)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "确定"), texts.end());
}

TEST_F(GuiTest, DroppedFileOpensAsTheDocument) {
  WriteFileBytes(m_dir.File("dropped.qzc"), GBK_PROGRAM);
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  // Two paths are dropped and the first alone is opened, so the second needn't exist. The array
  // must come from new[], because the event frees it with delete[].
  auto* files = new wxString[2]{wxString::FromUTF8(m_dir.File("dropped.qzc")), "/ignored/second.qzc"};
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, files);  // takes the array
  View()->ProcessWindowEvent(drop);
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "dropped.qzc - VelkorPC");
  // The newest file is at the front of the list.
  EXPECT_EQ(m_pFrame->GetRecentFiles().front().utf8_string(), m_dir.File("dropped.qzc"));
}

}  // namespace
}  // namespace velkor::test

namespace velkor::test {
namespace {

using namespace velkor::ui;

TEST_F(GuiTest, ViewMenuHidesAndShowsEachBarWithItsTick) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  struct Bar {
    int command;
    wxWindow* window;
  };
  // Each bar is hidden and then shown again, so one pass tests both directions of the toggle.
  for (const Bar& bar : {Bar{ID_VIEW_TOOLBAR, m_pFrame->GetToolBar()}, Bar{ID_VIEW_STATUS_BAR, m_pFrame->GetStatusBar()}}) {
    // The ticks are set by the update handlers, so they are refreshed before each look; otherwise
    // IsChecked could return the state from before the command.
    m_pFrame->GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(m_pFrame->GetMenuBar()->IsChecked(bar.command));
    RunCommand(m_pFrame, bar.command);
    EXPECT_FALSE(bar.window->IsShown());
    m_pFrame->GetMenuBar()->UpdateMenus();
    EXPECT_FALSE(m_pFrame->GetMenuBar()->IsChecked(bar.command));
    RunCommand(m_pFrame, bar.command);
    EXPECT_TRUE(bar.window->IsShown());
  }
}

}  // namespace
}  // namespace velkor::test

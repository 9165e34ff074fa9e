// The programmer's editor: the program line margin, faults marked as the
// user types, find and replace over Chinese text, going to a program line,
// and the bytes on disk kept through open and save.

#include <wx/fdrepdlg.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "GuiTestSupport.h"
#include "editor/EditorText.h"
#include "ui/CInstructionHelpDlg.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

// Blank, comment-only and Chinese lines between the program lines, GBK with CR LF.
const std::string PROGRAM =
    "' \xD6\xD0\xCE\xC4\xD7\xA2\xCA\xCD\r\n"             // ' 中文注释
    "\r\n"
    "START:  SETB O2        ; \xCA\xE4\xB3\xF6\r\n"       // ; 输出
    "        ; \xD6\xBB\xD3\xD0\xD7\xA2\xCA\xCD\r\n"      // ; 只有注释
    "        DELAY 500\r\n"
    "        JMP START      ' \xCA\xE4\xB3\xF6\r\n"       // ' 输出
    "        END\r\n";

class EditorTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    WriteFileBytes(m_dir.File("prog.qzc"), PROGRAM);
    ASSERT_NE(Start({"-Embedding", m_dir.File("prog.qzc")}), nullptr);
    View()->SetFocus();
    Pump(50);
  }
  std::vector<std::string> ProgramMargin() const {
    std::vector<std::string> numbers;
    for (int line = 0; line < View()->GetLineCount(); ++line) {
      numbers.push_back(View()->MarginGetText(line).utf8_string());
    }
    return numbers;
  }
  std::vector<int> MarkedLines() const {
    std::vector<int> lines;
    for (int line = 0; line < View()->GetLineCount(); ++line) {
      if (View()->Annotator().HasMark(line)) lines.push_back(line);
    }
    return lines;
  }
  bool MarksBecome(const std::vector<int>& lines) {
    return PumpUntil([&] { return MarkedLines() == lines; }, 3000);
  }

  wxUIActionSimulator m_input;
};

TEST_F(EditorTest, ProgramLineMarginSkipsBlankAndCommentLinesAsTheCompilerDoes) {
  const std::vector<std::string> expected{"", "", "1", "", "2", "3", "4", ""};
  EXPECT_EQ(ProgramMargin(), expected);
  // A new program line above moves every number after it.
  View()->GotoLine(1);
  m_input.Text("SETB O1");
  const std::vector<std::string> moved{"", "1", "2", "", "3", "4", "5", ""};
  EXPECT_TRUE(PumpUntil([&] { return ProgramMargin() == moved; }, 3000));
  EXPECT_EQ(ProgramMargin(), moved);
}

TEST_F(EditorTest, TypingMarksExactlyTheFaultyLinesWithTheCompilersMessages) {
  EXPECT_TRUE(MarkedLines().empty());
  // Line 5 (program line 2) loses its operand; a line of nonsense goes in
  // after it as program line 3.
  View()->GotoPos(View()->GetLineEndPosition(4));
  m_input.Char(WXK_BACK);
  m_input.Char(WXK_BACK);
  m_input.Char(WXK_BACK);
  m_input.Char(WXK_RETURN);
  m_input.Text("BOGUS 1");
  ASSERT_TRUE(MarksBecome({4, 5})) << ::testing::PrintToString(MarkedLines());
  EXPECT_EQ(View()->Annotator().FaultMessage(4), "第 2 行程序缺少参数！");
  EXPECT_EQ(View()->Annotator().FaultMessage(5), "第 3 行程序命令错误！");
  EXPECT_EQ(View()->Annotator().FaultMessage(6), "");
  // The caret is on line 6: the status bar names its fault.
  EXPECT_TRUE(PumpUntil([&] { return StatusText(PANE_MESSAGE) == "第 3 行程序命令错误！"; }, 3000))
      << StatusText(PANE_MESSAGE);

  // F4 goes round the faults.
  RunCommand(m_pFrame, ID_EDIT_NEXT_ERROR);
  EXPECT_EQ(View()->GetCurrentLine(), 4);
  EXPECT_TRUE(PumpUntil([&] { return StatusText(PANE_MESSAGE) == "第 2 行程序缺少参数！"; }, 3000));
  RunCommand(m_pFrame, ID_EDIT_NEXT_ERROR);
  EXPECT_EQ(View()->GetCurrentLine(), 5);

  // Mended, no mark is left.
  View()->Replace(View()->PositionFromLine(5), View()->GetLineEndPosition(5), "        DELAY 7");
  View()->GotoPos(View()->GetLineEndPosition(4));
  m_input.Text("20");
  ASSERT_TRUE(MarksBecome({})) << ::testing::PrintToString(MarkedLines());
  EXPECT_TRUE(PumpUntil([&] { return StatusText(PANE_MESSAGE) == "就绪"; }, 3000)) << StatusText(PANE_MESSAGE);
}

TEST_F(EditorTest, ALabelRenamedAtItsDefinitionMarksTheLinesThatUseIt) {
  View()->Replace(View()->PositionFromLine(2), View()->PositionFromLine(2) + 5, "BEGIN");
  // JMP START now names no label: the compiler reads START as a number.
  ASSERT_TRUE(MarksBecome({5})) << ::testing::PrintToString(MarkedLines());
  EXPECT_EQ(View()->Annotator().FaultMessage(5), "第 3 行程序第一参数类型错误！");
  View()->Undo();
  EXPECT_TRUE(MarksBecome({}));
}

TEST_F(EditorTest, FindAndReplaceWorkAcrossChineseTextAndSaveAsGbk) {
  CEditorSearch& search = View()->Search();
  search.Data().SetFindString(wxString::FromUTF8("输出"));
  search.Data().SetFlags(wxFR_DOWN);
  ASSERT_TRUE(search.FindNext());
  EXPECT_EQ(View()->GetCurrentLine(), 2);
  EXPECT_EQ(View()->GetSelectedText().utf8_string(), "输出");
  ASSERT_TRUE(search.FindNext());
  EXPECT_EQ(View()->GetCurrentLine(), 5);
  // Round the end to the first again.
  ASSERT_TRUE(search.FindNext());
  EXPECT_EQ(View()->GetCurrentLine(), 2);
  search.Data().SetFindString(wxString::FromUTF8("没有的字"));
  EXPECT_FALSE(search.FindNext());
  EXPECT_EQ(StatusText(PANE_MESSAGE), "找不到“没有的字”");

  EXPECT_EQ(search.ReplaceAll(wxString::FromUTF8("输出"), wxString::FromUTF8("输入信号"), wxFR_DOWN), 2);
  EXPECT_EQ(search.ReplaceAll("delay", "DELAY", wxFR_DOWN | wxFR_MATCHCASE), 0);
  EXPECT_EQ(search.ReplaceAll("delay", "WAIT", wxFR_DOWN | wxFR_WHOLEWORD), 1);
  RunCommand(m_pFrame, ID_FILE_SAVE);
  std::string expected = PROGRAM;
  // 输出 -> 输入信号 (GBK), twice; DELAY -> WAIT.
  for (std::size_t at; (at = expected.find("\xCA\xE4\xB3\xF6")) != std::string::npos;) {
    expected.replace(at, 4, "\xCA\xE4\xC8\xEB\xD0\xC5\xBA\xC5");
  }
  expected.replace(expected.find("DELAY"), 5, "WAIT");
  EXPECT_EQ(ReadFileBytes(m_dir.File("prog.qzc")), expected);
}

TEST_F(EditorTest, FindAndReplaceWindowsHaveChineseTitles) {
  RunCommand(m_pFrame, ID_EDIT_FIND);
  ASSERT_NE(View()->Search().GetWindow(), nullptr);
  EXPECT_EQ(View()->Search().GetWindow()->GetTitle().utf8_string(), "查找");
  RunCommand(m_pFrame, ID_EDIT_REPLACE);
  ASSERT_NE(View()->Search().GetWindow(), nullptr);
  EXPECT_EQ(View()->Search().GetWindow()->GetTitle().utf8_string(), "替换");
  View()->Search().GetWindow()->Close();
  Pump(50);
}

TEST_F(EditorTest, InstructionReferenceFindsInstructionsByNameAndCanStayOpenAtExit) {
  RunCommand(m_pFrame, ID_HELP_INSTRUCTIONS);
  CInstructionHelpDlg* help = View()->InstructionHelp();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->GetTitle().utf8_string(), "指令参考");
  help->Filter("jg");
  ASSERT_EQ(help->Names()->GetCount(), 2u);
  EXPECT_EQ(help->Names()->GetString(0), "JGD");
  EXPECT_TRUE(help->Detail()->GetValue().StartsWith("JGD"));
  EXPECT_NE(help->Detail()->GetValue().Find(wxString::FromUTF8("M/F/S 寄存器 0..3024")), wxNOT_FOUND);
  help->Filter("NOSUCH");
  EXPECT_EQ(help->Detail()->GetValue().utf8_string(), "没有这样的指令。");
  // The program ends with the window still open (TearDown).
}

TEST_F(EditorTest, GoToLineTakesAFileLineOrAProgramLine) {
  GTestModalHook::RealDialogs().insert("IDD_GOTO_LINE");
  struct Case {
    const char* choice;
    const char* number;
    int expectedLine;
  };
  for (const Case c : {Case{"IDC_PROGRAM_LINE", "3", 5}, Case{"IDC_FILE_LINE", "2", 1}, Case{"IDC_PROGRAM_LINE", "1", 2}}) {
    WhenShown([] { return wxWindow::FindWindowByName("IDD_GOTO_LINE") != nullptr; },
              [c] {
                wxWindow* dialog = wxWindow::FindWindowByName("IDD_GOTO_LINE");
                static_cast<wxRadioButton*>(dialog->FindWindow(c.choice))->SetValue(true);
                static_cast<wxTextCtrl*>(dialog->FindWindow("IDC_LINE_NUMBER"))->ChangeValue(c.number);
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                dialog->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
              });
    RunCommand(m_pFrame, ID_EDIT_GOTO_LINE);
    EXPECT_EQ(View()->GetCurrentLine(), c.expectedLine) << c.choice << " " << c.number;
  }
}

TEST_F(EditorTest, OpenAndSaveKeepEveryByte) {
  RunCommand(m_pFrame, ID_FILE_SAVE);
  EXPECT_EQ(ReadFileBytes(m_dir.File("prog.qzc")), PROGRAM);
  // A lone CR and a CR before CR LF are characters of the text too.
  const std::string odd = "SETB O2\r\r\nDELAY 5\rEND\r\n";
  WriteFileBytes(m_dir.File("odd.qzc"), odd);
  ASSERT_TRUE(m_pFrame->OpenDocumentFile(m_dir.File("odd.qzc")));
  View()->GotoPos(View()->GetTextLength());
  TypeText(View(), "' \n");
  View()->Undo();
  RunCommand(m_pFrame, ID_FILE_SAVE);
  EXPECT_EQ(ReadFileBytes(m_dir.File("odd.qzc")), odd);
}

}  // namespace
}  // namespace velkor::test

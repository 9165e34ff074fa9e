// Opening and saving program files through the frame's commands: the GBK
// round trip, the size limit, text GBK cannot hold, the save prompt and the
// recent-file list.

#include <filesystem>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "GuiTestSupport.h"
#include "editor/EditorText.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorApp.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

// The text is opened from one file, saved under a second name and then edited there. The final
// check on the source shows that after Save as a plain save goes to the new name.
TEST_F(GuiTest, GbkFileWithChineseCommentsOpensAndSavesBackByteForByte) {
  const std::string source = m_dir.File("blink.qzc");
  const std::string copy = m_dir.File("copy.qzc");
  WriteFileBytes(source, GBK_PROGRAM);
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_OPEN), ExpectFileChooser(source));
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "blink.qzc - VelkorPC");
  EXPECT_TRUE(View()->GetValue().Contains(wxString::FromUTF8("中文注释")));
  EXPECT_EQ(StatusText(PANE_LINE_NUMBER), "行号： 1");

  // Save as: a new name without extension takes ".qzc".
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_SAVE_AS),
                ExpectFileChooser(m_dir.File("copy")));
  // Nothing was edited yet, so decoding from GBK, the LF line ends in the editor and encoding back
  // must cancel out to the same bytes.
  EXPECT_EQ(ReadFileBytes(copy), GBK_PROGRAM);
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "copy.qzc - VelkorPC");

  // An edit saved under the same name: GBK with CR LF again.
  View()->SetInsertionPointEnd();
  TypeText(View(), "' 结束\n");
  EXPECT_TRUE(View()->IsModified());
  RunCommand(m_pFrame, ID_FILE_SAVE);
  // GBK_PROGRAM ends in CR LF, so the typed line follows it directly. The two Chinese characters
  // take two GBK bytes each, and the typed "\n" reaches the disk as "\r\n".
  EXPECT_EQ(ReadFileBytes(copy), GBK_PROGRAM + "' \xBD\xE1\xCA\xF8\r\n");
  EXPECT_FALSE(View()->IsModified());
  EXPECT_EQ(ReadFileBytes(source), GBK_PROGRAM);
}

TEST_F(GuiTest, FileAtTheLimitOpensAndOneByteMoreIsRefusedKeepingTheEditor) {
  WriteFileBytes(m_dir.File("limit.qzc"), ProgramOfSize(EDITOR_TEXT_LIMIT));
  // A letter of its own makes the text of the refused file easy to tell from the one that must
  // stay in the editor.
  WriteFileBytes(m_dir.File("over.qzc"), ProgramOfSize(EDITOR_TEXT_LIMIT + 1, 'B'));
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(m_pFrame->OpenDocumentFile(m_dir.File("limit.qzc")));
  const std::string atLimit = View()->GetEditorText();
  // The editor holds LF line ends, so its text is shorter than the file. The CRs have to go back
  // in before the two can be compared.
  EXPECT_EQ(LfToCrLf(atLimit), ProgramOfSize(EDITOR_TEXT_LIMIT));
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "limit.qzc - VelkorPC");

  // OpenDocumentFile shows its message before it returns, so the call and the check of its result
  // both run while the expected dialog is armed.
  wxTEST_DIALOG(EXPECT_FALSE(m_pFrame->OpenDocumentFile(m_dir.File("over.qzc"))), ExpectMessage(&m_messages));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "文件过大，无法打开。");
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "limit.qzc - VelkorPC");
  EXPECT_EQ(View()->GetEditorText(), atLimit);
}

TEST_F(GuiTest, EditorNeverTakesMoreThanTheLimitWhenPastingOrTyping) {
  // Two bytes short of the limit: the pasted "中ab" fits only with its first character.
  WriteFileBytes(m_dir.File("near.qzc"), ProgramOfSize(EDITOR_TEXT_LIMIT - 2));
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(m_pFrame->OpenDocumentFile(m_dir.File("near.qzc")));
  View()->SetInsertionPointEnd();
  {
    // The clipboard must be open for SetData and closed again before the paste command opens it,
    // hence the block. The locker offers operator! as its test, which is why the assertion is
    // written as a double negative.
    wxClipboardLocker clipboard;
    ASSERT_FALSE(!clipboard);
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("中ab")));
  }
  RunCommand(m_pFrame, ID_EDIT_PASTE);
  const std::string text = View()->GetEditorText();
  // Room is counted in GBK bytes: "中" takes two and fills the limit exactly, although it takes
  // three in the UTF-8 that GetEditorText returns. The "a" and "b" after it no longer fit.
  EXPECT_EQ(LfToCrLf(text), ProgramOfSize(EDITOR_TEXT_LIMIT - 2) + "\xE4\xB8\xAD");  // "中" in UTF-8
  EXPECT_TRUE(View()->IsModified());

  // At the limit a typed character is held back; Backspace still works.
  View()->SetFocus();
  // The simulator sends real key strokes to whichever window has the focus, so the editor must
  // have it first.
  wxUIActionSimulator input;
  for (int key : {int{'x'}, int{WXK_RETURN}}) {
    input.Char(key);
    // That nothing happens cannot be waited for as a condition, so the key gets a fixed time to
    // arrive.
    Pump(100);
    EXPECT_EQ(View()->GetEditorText(), text) << key;
  }
  input.Char(WXK_BACK);
  // Backspace takes away the whole "中", which is three bytes of UTF-8.
  EXPECT_TRUE(PumpUntil([&] { return View()->GetEditorText() == text.substr(0, text.size() - 3); }, 3000));
}

TEST_F(GuiTest, FileThatIsNotGbkIsRefusedAndTextGbkCannotHoldIsNotSaved) {
  // 0x81 opens a two-byte GBK character, but 0x20 cannot be its second byte.
  WriteFileBytes(m_dir.File("broken.qzc"), "END\r\n\x81\x20");
  WriteFileBytes(m_dir.File("prog.qzc"), GBK_PROGRAM);
  ASSERT_NE(Start({"-Embedding", m_dir.File("prog.qzc")}), nullptr);
  wxTEST_DIALOG(m_pFrame->OpenDocumentFile(m_dir.File("broken.qzc")), ExpectMessage(&m_messages));
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "prog.qzc - VelkorPC");

  View()->SetInsertionPointEnd();
  TypeText(View(), "' \xF0\x9F\x98\x80\n");  // an emoji: no GBK code
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_SAVE), ExpectMessage(&m_messages));
  ASSERT_EQ(m_messages.size(), 2u);
  EXPECT_EQ(m_messages[0].text, "文件含有不是GBK编码的字节，无法打开。");
  EXPECT_EQ(m_messages[1].text, "第 5 行含有GBK编码无法保存的字符，保存文档失败。");
  // A save that fails must leave the old file whole and the text still marked as modified, or the
  // user could lose the edit unasked.
  EXPECT_EQ(ReadFileBytes(m_dir.File("prog.qzc")), GBK_PROGRAM);
  EXPECT_TRUE(View()->IsModified());
}

TEST_F(GuiTest, NewWithModifiedTextAsksToSaveAndHonoursEachAnswer) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  TypeText(View(), "END\n");

  // Cancel: nothing happens.
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_NEW), ExpectMessage(&m_messages, wxID_CANCEL));
  EXPECT_EQ(View()->GetValue(), "END\n");
  // Yes on an untitled document: save as first, then the new document.
  const std::string saved = m_dir.File("saved.qzc");
  // The expectations are met in the order given: the save prompt first, then the chooser that an
  // untitled document needs.
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_NEW), ExpectMessage(&m_messages, wxID_YES),
                ExpectFileChooser(saved));
  EXPECT_EQ(ReadFileBytes(saved), "END\r\n");
  EXPECT_EQ(View()->GetValue(), "");
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "无标题 - VelkorPC");
  // No: the text is dropped.
  TypeText(View(), "SETB O2\n");
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_NEW), ExpectMessage(&m_messages, wxID_NO));
  EXPECT_EQ(View()->GetValue(), "");
  EXPECT_EQ(StatusText(PANE_LINE_NUMBER), "行号： 1");
  // Answering No must not write the dropped text into the file saved a step earlier.
  EXPECT_EQ(ReadFileBytes(saved), "END\r\n");

  // Every prompt names an untitled document, the third one too: the document made after Yes has no
  // tie to saved.qzc.
  ASSERT_EQ(m_messages.size(), 3u);
  for (const ExpectMessage::Seen& seen : m_messages) {
    EXPECT_EQ(seen.text, "是否保存对 无标题 的更改?");
    EXPECT_EQ(seen.caption, "VelkorPC");
  }
}

// 打开 and 另存为 open in the folder of the program last opened or saved
// through them, after a restart too.
TEST_F(GuiTest, ProgramChoosersOpenInTheFolderOfTheLastProgram) {
  std::filesystem::create_directory(m_dir.File("progs"));
  std::filesystem::create_directory(m_dir.File("saved"));
  const std::string source = m_dir.File("progs/a.qzc");
  WriteFileBytes(source, "END\r\n");
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_OPEN), ExpectFileChooser(source));
  CloseProgram();

  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ExpectFileChooser::Offered offered;
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_OPEN), ExpectFileChooser(source, &offered));
  // The chooser's folder is recorded before the expected file is selected in it, so this is what
  // the program itself proposed after the restart.
  EXPECT_EQ(offered.directory, m_dir.File("progs"));
  const std::string copy = m_dir.File("saved/b.qzc");
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_SAVE_AS), ExpectFileChooser(copy, &offered));
  // Nothing has been saved yet, so Save as proposes the folder of the program just opened.
  EXPECT_EQ(offered.directory, m_dir.File("progs"));
  EXPECT_EQ(ReadFileBytes(copy), "END\r\n");
  CloseProgram();

  ASSERT_NE(Start({"-Embedding"}), nullptr);
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_OPEN), ExpectFileChooser(copy, &offered));
  // The latest use wins, whichever chooser it came from: b.qzc was saved to "saved" after a.qzc
  // was opened from "progs".
  EXPECT_EQ(offered.directory, m_dir.File("saved"));
}

TEST_F(GuiTest, RecentFileListKeepsFourEntriesAndSurvivesARestart) {
  std::vector<std::string> files;
  for (const char* name : {"a.qzc", "b.qzc", "c.qzc", "d.qzc", "e.qzc"}) {
    files.push_back(m_dir.File(name));
    WriteFileBytes(files.back(), "END\r\n");
  }
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  for (const std::string& file : files) ASSERT_TRUE(m_pFrame->OpenDocumentFile(file));
  ASSERT_TRUE(m_pFrame->OpenDocumentFile(files[2]));  // reopening moves it to the top
  CloseProgram();

  // Opening a to e leaves e, d, c, b, with a pushed out; reopening c makes it c, e, d, b, which
  // are files 2, 4, 3 and 1. The whole file is compared, so an extra key would fail too.
  EXPECT_EQ(ReadFileBytes(m_dir.File("config/VelkorPC/VelkorPC.conf")),
            "[Recent File List]\nFile1=" + files[2] + "\nFile2=" + files[4] + "\nFile3=" + files[3] +
                "\nFile4=" + files[1] + "\n");

  ASSERT_NE(Start({"-Embedding"}), nullptr);
  const std::vector<wxString> expected = {files[2], files[4], files[3], files[1]};
  EXPECT_EQ(m_pFrame->GetRecentFiles(), expected);
  wxMenuBar* bar = m_pFrame->GetMenuBar();
  // The loop indexes expected by RECENT_FILE_COUNT, so a larger count needs more entries there.
  // The menu ids of the entries must follow one another.
  for (int i = 0; i < RECENT_FILE_COUNT; ++i) {
    wxMenuItem* item = bar->FindItem(ID_FILE_MRU_FILE1 + i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_TRUE(item->GetItemLabel().EndsWith(wxFileName(expected[static_cast<std::size_t>(i)]).GetFullName()));
    EXPECT_TRUE(item->GetItemLabel().StartsWith(wxString::Format("&%d ", i + 1)));
  }
  // The fourth entry is files[1], b.qzc, and opening it from the menu moves it to the top as any
  // other opening does.
  RunCommand(m_pFrame, ID_FILE_MRU_FILE1 + 3);
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "b.qzc - VelkorPC");
  EXPECT_EQ(m_pFrame->GetRecentFiles().front(), files[1]);
}

TEST_F(GuiTest, ARecentFileThatIsGoneIsReportedAndKeepsItsPlace) {
  const std::string present = m_dir.File("present.qzc");
  const std::string gone = m_dir.File("gone.qzc");
  WriteFileBytes(present, "END\r\n");
  const std::string config = "[Recent File List]\nFile1=" + gone + "\nFile2=" + present + "\n";
  std::filesystem::create_directories(m_dir.File("config/VelkorPC"));
  // The list is written before Start, so that the program finds it there when it comes up.
  WriteFileBytes(m_dir.File("config/VelkorPC/VelkorPC.conf"), config);
  ASSERT_NE(Start({"-Embedding"}), nullptr);

  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_MRU_FILE1), ExpectMessage(&m_messages));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "打开文档失败。");
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "无标题 - VelkorPC");
  const std::vector<wxString> expected = {gone, present};
  // The missing file is neither dropped nor moved, in the menu's list or on disk.
  EXPECT_EQ(m_pFrame->GetRecentFiles(), expected);
  EXPECT_EQ(ReadFileBytes(m_dir.File("config/VelkorPC/VelkorPC.conf")), config);
}

}  // namespace
}  // namespace velkor::test

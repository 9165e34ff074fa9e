// The recovery copy of unsaved text in the desktop program: kept a few
// seconds after typing, offered back by the next start of the same
// document, removed by a save or a deliberate discard, and there after the
// program was killed outright.

#include <signal.h>

#include "GuiTestSupport.h"
#include "XdoTool.h"
#include "editor/RecoveryCopy.h"
#include "support/ChildProcess.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

const std::string PROGRAM = std::string(VELKOR_BINARY_DIR) + "/ui/VelkorPC";
constexpr int COPY_WAIT_MILLISECONDS = 3 * RECOVERY_DELAY_MILLISECONDS;

class RecoveryTest : public GuiTest {
 protected:
  // The copy kept for `document` in this test's data folder.
  static std::optional<std::string> Copy(const std::string& document) { return CRecoveryStore().Find(document); }
  // The same, once it is there.
  static std::optional<std::string> WaitForCopy(const std::string& document) {
    PumpUntil([&] { return Copy(document).has_value(); }, COPY_WAIT_MILLISECONDS);
    return Copy(document);
  }

  std::string Title() const { return m_pFrame->GetTitle().utf8_string(); }
};

TEST_F(RecoveryTest, UntitledTextIsKeptOnceTypingPausesAndTheNextStartOffersItBack) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  TypeText(View(), "DELAY 5\n");
  EXPECT_EQ(Copy(""), std::nullopt);  // not with every key
  EXPECT_EQ(WaitForCopy(""), "DELAY 5\n");
  // Ended without a word to the user (the session ends).
  m_pFrame->Close(true);
  m_pFrame = nullptr;
  Pump(20);

  wxTEST_DIALOG(ASSERT_NE(Start({"-Embedding"}), nullptr), ExpectMessage(&m_messages, wxID_YES));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "恢复未保存的程序？");
  EXPECT_EQ(m_messages[0].caption, "VelkorPC");
  EXPECT_EQ(View()->GetValue(), "DELAY 5\n");
  EXPECT_EQ(Title(), "*无标题 - VelkorPC");

  // Saved, the text needs no copy any more.
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_SAVE), ExpectFileChooser(m_dir.File("kept.qzc")));
  EXPECT_EQ(ReadFileBytes(m_dir.File("kept.qzc")), "DELAY 5\r\n");
  EXPECT_EQ(Copy(""), std::nullopt);
  EXPECT_EQ(Copy(m_dir.File("kept.qzc")), std::nullopt);
}

TEST_F(RecoveryTest, AFilesCopyIsOfferedForThatFileAndGoesWhenRefusedOrDiscarded) {
  const std::string a = m_dir.File("a.qzc");
  const std::string b = m_dir.File("b.qzc");
  WriteFileBytes(a, "SETB O1\r\nEND\r\n");
  WriteFileBytes(b, "END\r\n");
  ASSERT_NE(Start({"-Embedding", a}), nullptr);
  TypeText(View(), "DELAY 5\n");
  // Made to end without the prompt (the session ends): kept at once.
  m_pFrame->Close(true);
  m_pFrame = nullptr;
  Pump(20);
  EXPECT_EQ(Copy(a), "DELAY 5\nSETB O1\nEND\n");

  // Another file is not asked about.
  ASSERT_NE(Start({"-Embedding", b}), nullptr);
  EXPECT_TRUE(m_messages.empty());
  CloseProgram();

  // The same file is; No shows the file as it is and drops the copy.
  wxTEST_DIALOG(ASSERT_NE(Start({"-Embedding", a}), nullptr), ExpectMessage(&m_messages, wxID_NO));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "恢复未保存的程序？");
  EXPECT_EQ(View()->GetValue(), "SETB O1\nEND\n");
  EXPECT_EQ(Title(), "a.qzc - VelkorPC");
  EXPECT_EQ(Copy(a), std::nullopt);

  // Typed again and kept; "No" at the save prompt gives the changes up.
  TypeText(View(), "DELAY 6\n");
  ASSERT_TRUE(WaitForCopy(a).has_value());
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_NEW), ExpectMessage(&m_messages, wxID_NO));
  EXPECT_EQ(m_messages.back().text, "是否保存对 a.qzc 的更改?");
  EXPECT_EQ(Copy(a), std::nullopt);
  EXPECT_EQ(ReadFileBytes(a), "SETB O1\r\nEND\r\n");

  // Undone back to the saved text, the copy goes too.
  ASSERT_TRUE(m_pFrame->OpenDocumentFile(b));
  View()->AddText("DELAY 7\n");
  ASSERT_TRUE(WaitForCopy(b).has_value());
  RunCommand(m_pFrame, ID_EDIT_UNDO);
  EXPECT_FALSE(View()->IsModified());
  PumpUntil([&] { return !Copy(b).has_value(); }, COPY_WAIT_MILLISECONDS);
  EXPECT_EQ(Copy(b), std::nullopt);
}

// A real VelkorPC, typed into from outside and killed: its copy waits for the
// next start.
TEST_F(RecoveryTest, TextTypedBeforeTheProgramWasKilledIsOfferedBack) {
  if (!HaveXdoTool()) GTEST_SKIP() << "xdotool is missing (scripts/install-deps.sh)";
  const std::string file = m_dir.File("killed.qzc");
  WriteFileBytes(file, "END\r\n");
  BackgroundProgram program(PROGRAM, {"-Embedding", file}, m_dir.File("err"),
                            {{"XDG_RUNTIME_DIR", m_dir.path()}});
  ASSERT_TRUE(program.Started());
  std::vector<std::string> windows;
  ASSERT_TRUE(PumpUntil([&] { return !(windows = WindowsTitled("killed.qzc - VelkorPC")).empty(); }, 20000))
      << ReadFileBytes(m_dir.File("err"));
  TypeInto(windows[0], "DELAY 7\n");
  ASSERT_TRUE(WaitForCopy(file).has_value()) << ReadFileBytes(m_dir.File("err"));
  EXPECT_EQ(*Copy(file), "DELAY 7\nEND\n");
  program.Signal(SIGKILL);
  EXPECT_EQ(program.Wait(), -1);

  wxTEST_DIALOG(ASSERT_NE(Start({"-Embedding", file}), nullptr), ExpectMessage(&m_messages, wxID_YES));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "恢复未保存的程序？");
  EXPECT_EQ(View()->GetValue(), "DELAY 7\nEND\n");
  EXPECT_EQ(Title(), "*killed.qzc - VelkorPC");
  EXPECT_EQ(ReadFileBytes(file), "END\r\n");
}

}  // namespace
}  // namespace velkor::test

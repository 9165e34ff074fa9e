// Program files whose names are not UTF-8: a name made on a Chinese Windows
// system is GBK bytes. The file opens and saves under exactly those bytes,
// whatever the locale, and its name is shown as the characters it means.

#include <signal.h>

#include <wx/menu.h>

#include "GuiTestSupport.h"
#include "XdoTool.h"
#include "support/ChildProcess.h"
#include "ui/CFileName.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

const std::string PROGRAM = std::string(VELKOR_BINARY_DIR) + "/ui/VelkorPC";
// "测试.qzc" with the name in GBK.
const std::string GBK_NAME = "\xB2\xE2\xCA\xD4.qzc";

TEST_F(GuiTest, FileWithAGbkNameOpensSavesUnderItsOwnNameAndShowsItReadably) {
  const std::string file = m_dir.File(GBK_NAME);
  WriteFileBytes(file, "SETB O1\r\nEND\r\n");
  ASSERT_NE(Start({"-Embedding", file}), nullptr);
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "测试.qzc - VelkorPC");
  EXPECT_EQ(View()->GetValue(), "SETB O1\nEND\n");

  TypeText(View(), "DELAY 5\n");
  RunCommand(m_pFrame, ID_FILE_SAVE);
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(ReadFileBytes(file), "DELAY 5\r\nSETB O1\r\nEND\r\n");
  EXPECT_EQ(FolderNames(m_dir.path()), (std::vector<std::string>{"config", GBK_NAME}));

  // The recent-file list keeps the bytes and shows the characters.
  ASSERT_EQ(m_pFrame->GetRecentFiles().size(), 1u);
  EXPECT_EQ(CFileName::Bytes(m_pFrame->GetRecentFiles()[0]), file);
  EXPECT_TRUE(m_pFrame->GetMenuBar()->FindItem(ID_FILE_MRU_FILE1)->GetItemLabel().EndsWith(U8("测试.qzc")));
  CloseProgram();
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  RunCommand(m_pFrame, ID_FILE_MRU_FILE1);
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "测试.qzc - VelkorPC");
  EXPECT_EQ(View()->GetValue(), "DELAY 5\nSETB O1\nEND\n");

  // A message about such a file names it readably.
  const std::string broken = m_dir.File("\xB4\xED.qzc");  // "错.qzc"
  WriteFileBytes(broken, "\xFF\xFF\r\n");
  wxTEST_DIALOG(EXPECT_FALSE(m_pFrame->OpenDocumentFile(CFileName::FromBytes(broken))), ExpectMessage(&m_messages));
  // The history's last line, after its time ("HH:MM:SS  ").
  EXPECT_EQ(View()->m_dlgMessage.m_log.Lines().back().substr(10),
            "文件含有不是GBK编码的字节，无法打开。 " + m_dir.path() + "/错.qzc");
}

// The real program, given the name on its command line in either locale.
TEST_F(GuiTest, GbkNameOnTheCommandLineOpensInEveryLocale) {
  if (!HaveXdoTool()) GTEST_SKIP() << "xdotool is missing (scripts/install-deps.sh)";
  const std::string file = m_dir.File(GBK_NAME);
  WriteFileBytes(file, "END\r\n");
  for (const char* locale : {"C.UTF-8", "C"}) {
    BackgroundProgram program(PROGRAM, {"-Embedding", file}, m_dir.File("err"),
                              {{"LANG", locale}, {"LC_ALL", locale}, {"XDG_RUNTIME_DIR", m_dir.path()}});
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(PumpUntil([] { return !WindowsTitled("测试.qzc - VelkorPC").empty(); }, 20000))
        << locale << ": " << ReadFileBytes(m_dir.File("err"));
    EXPECT_TRUE(WindowsTitled("无标题 - VelkorPC").empty()) << locale;
    program.Signal(SIGTERM);
    program.Wait();
    PumpUntil([] { return WindowsTitled("测试.qzc - VelkorPC").empty(); }, 5000);
  }
}

}  // namespace
}  // namespace velkor::test

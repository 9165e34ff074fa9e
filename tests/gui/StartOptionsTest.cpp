// The desktop program's command line: --help, --port, and the hand-over of a
// file to a VelkorPC that already runs (one per user and display).

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <wx/log.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "GuiTestSupport.h"
#include "XdoTool.h"
#include "support/ChildProcess.h"
#include "ui/CHandOverClient.h"
#include "ui/CMainFrame.h"
#include "ui/CSingleInstance.h"
#include "ui/CVelkorApp.h"
#include "ui/CVelkorView.h"

namespace velkor::test {
namespace {

const std::string PROGRAM = std::string(VELKOR_BINARY_DIR) + "/ui/VelkorPC";

TEST(StartOptionsTest, HelpAndWrongPortMappingsAreAnsweredWithoutADisplay) {
  const std::map<std::string, std::string> noDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  ProgramResult help = RunProgram(PROGRAM, {"--help"}, noDisplay);
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_EQ(help.out.rfind("VelkorPC: the desktop development tool", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--port COMn=DEVICE"), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  const Case cases[] = {
      {{"--port"}, "VelkorPC: --port needs a value: COMn=DEVICE"},
      {{"--port", "COM1"}, "VelkorPC: --port takes COMn=DEVICE, not 'COM1'"},
      {{"--port=COM1="}, "VelkorPC: --port takes COMn=DEVICE, not 'COM1='"},
      {{"--port", "COM0=/dev/ttyS0"}, "VelkorPC: --port takes COMn=DEVICE, not 'COM0=/dev/ttyS0'"},
      {{"--port", "/dev/pts/3=COM1"}, "VelkorPC: --port takes COMn=DEVICE, not '/dev/pts/3=COM1'"},
  };
  for (const Case& c : cases) {
    ProgramResult run = RunProgram(PROGRAM, c.args, noDisplay);
    EXPECT_EQ(run.exitCode, 2) << c.firstLine;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
  }
}

TEST(StartOptionsTest, PortMappingsTheSwitchesAndTheFileAreTakenApart) {
  const StartOptions options =
      CVelkorApp::ParseArguments({"--port", "COM1=/tmp/vkr", "-Embedding", "a.qzc", "--port=COM12=/dev/x", "b.qzc"});
  EXPECT_EQ(options.error, "");
  EXPECT_FALSE(options.showSplash);
  EXPECT_EQ(options.fileName, "a.qzc");
  using Mapping = std::pair<std::string, std::string>;
  EXPECT_EQ(options.ports, (std::vector<Mapping>{{"COM1", "/tmp/vkr"}, {"COM12", "/dev/x"}}));
}

// On Windows the path of a later start travels as DDE text: ASCII alone,
// so no code page on the way loses a Chinese folder's name.
TEST(StartOptionsTest, AHandedOverPathTravelsAsAsciiAndComesBackWhole) {
  const std::string path = "C:\\用户\\程序 1\\100%.qzc";
  const std::string text = CHandOverClient::AsText(path);
  EXPECT_EQ(text, "C:\\%E7%94%A8%E6%88%B7\\%E7%A8%8B%E5%BA%8F 1\\100%25.qzc");
  EXPECT_EQ(CHandOverClient::FromText(text), path);
  EXPECT_EQ(CHandOverClient::FromText("tail %4"), "tail %4");
}

// Without a runtime folder and with the home folder missing (or read-only,
// for a user root's rights do not override), the lock cannot be made: the
// start runs alone without a word, never with wx's English lock-file box.
TEST(StartOptionsTest, NoFolderForTheLockMeansRunningAloneQuietly) {
  class CRecordingLog : public wxLog {
   public:
    std::vector<wxString> texts;

   protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { texts.push_back(text); }
  };
  const std::optional<std::string> runtime = std::getenv("XDG_RUNTIME_DIR")
                                                 ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR"))
                                                 : std::nullopt;
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.File("read-only").c_str(), 0500), 0);
  std::vector<std::string> homes{dir.File("missing")};
  if (::geteuid() != 0) homes.push_back(dir.File("read-only"));
  ::unsetenv("XDG_RUNTIME_DIR");
  auto* log = new CRecordingLog;
  wxLog* old = wxLog::SetActiveTarget(log);
  for (const std::string& folder : homes) {
    ::setenv("HOME", folder.c_str(), 1);
    CSingleInstance instance;
    EXPECT_FALSE(instance.HandOver("x.qzc")) << folder;
    EXPECT_FALSE(instance.Serve([](const wxString&) {})) << folder;
  }
  wxLog::FlushActive();
  wxLog::SetActiveTarget(old);
  EXPECT_TRUE(log->texts.empty()) << log->texts.front();
  delete log;
  ::setenv("HOME", home.c_str(), 1);
  if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
}

// This process plays the VelkorPC that runs; a second VelkorPC is started as
// the file manager starts it.
class SingleInstanceTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) m_strRuntime = runtime;
    ::setenv("XDG_RUNTIME_DIR", m_dir.path().c_str(), 1);
    m_pInstance = std::make_unique<CSingleInstance>();
    ASSERT_TRUE(m_pInstance->Serve([](const wxString& path) { TheApp().OpenHandedFile(path); }));
    ASSERT_NE(Start({"-Embedding"}), nullptr);
  }

  void TearDown() override {
    GuiTest::TearDown();
    m_pInstance.reset();
    if (m_strRuntime)
      ::setenv("XDG_RUNTIME_DIR", m_strRuntime->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }

  // Runs the second VelkorPC to its end while this one serves it.
  ProgramResult StartSecond(const std::vector<std::string>& args) {
    std::atomic<bool> done = false;
    ProgramResult result;
    std::thread second([&] {
      result = RunProgram(PROGRAM, args, {{"XDG_RUNTIME_DIR", m_dir.path()}}, 30);
      done = true;
    });
    PumpUntil([&] { return done.load(); }, 40000);
    second.join();
    return result;
  }

  bool TitleBecomes(const std::string& title) {
    return PumpUntil([&] { return m_pFrame->GetTitle().utf8_string() == title; }, 5000);
  }

  std::optional<std::string> m_strRuntime;
  std::unique_ptr<CSingleInstance> m_pInstance;
};

TEST_F(SingleInstanceTest, AFileStartedWhileVelkorPcRunsOpensInTheRunningOne) {
  WriteFileBytes(m_dir.File("handed.qzc"), "SETB O1\r\nEND\r\n");
  // A relative name, as a shell in the file's folder gives it.
  const std::string here = std::filesystem::current_path();
  std::filesystem::current_path(m_dir.path());
  ProgramResult second = StartSecond({"handed.qzc"});
  std::filesystem::current_path(here);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  ASSERT_TRUE(TitleBecomes("handed.qzc - VelkorPC")) << m_pFrame->GetTitle();
  EXPECT_EQ(View()->GetValue(), "SETB O1\nEND\n");
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(SingleInstanceTest, UnsavedChangesAreOfferedForSavingBeforeTheHandedFileOpens) {
  WriteFileBytes(m_dir.File("handed.qzc"), "SETB O1\r\nEND\r\n");
  TypeText(View(), "DELAY 5\n");
  // Cancel keeps the typed text and does not open the file.
  wxTEST_DIALOG({
    EXPECT_EQ(StartSecond({m_dir.File("handed.qzc")}).exitCode, 0);
    Pump(300);
  }, ExpectMessage(&m_messages, wxID_CANCEL));
  EXPECT_EQ(View()->GetValue(), "DELAY 5\n");
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "*无标题 - VelkorPC");
  // No drops it and opens the file.
  wxTEST_DIALOG({
    EXPECT_EQ(StartSecond({m_dir.File("handed.qzc")}).exitCode, 0);
    Pump(300);
  }, ExpectMessage(&m_messages, wxID_NO));
  EXPECT_TRUE(TitleBecomes("handed.qzc - VelkorPC"));
  EXPECT_EQ(View()->GetValue(), "SETB O1\nEND\n");
  ASSERT_EQ(m_messages.size(), 2u);
  EXPECT_EQ(m_messages[0].text, "是否保存对 无标题 的更改?");
}

TEST_F(SingleInstanceTest, AFileWithAGbkNameIsHandedOverWhole) {
  const std::string file = m_dir.File("\xB2\xE2\xCA\xD4.qzc");  // "测试.qzc" in GBK
  WriteFileBytes(file, "SETB O1\r\nEND\r\n");
  EXPECT_EQ(StartSecond({file}).exitCode, 0);
  ASSERT_TRUE(TitleBecomes("测试.qzc - VelkorPC")) << m_pFrame->GetTitle();
  EXPECT_EQ(View()->GetValue(), "SETB O1\nEND\n");
}

// The folders of their own for the lock, the socket and the settings of the
// VelkorPCs a test starts, and a program file to hand over.
struct OwnFolders {
  OwnFolders() { WriteFileBytes(file, "END\r\n"); }
  TempDir dir;
  std::string file = dir.File("handed.qzc");
  std::map<std::string, std::string> env = {
      {"XDG_RUNTIME_DIR", dir.path()}, {"XDG_CONFIG_HOME", dir.File("config")}, {"XDG_DATA_HOME", dir.File("data")}};
};

// A VelkorPC that runs but is stopped (SIGSTOP; or hung) never answers: the
// second start gives up on it after a few seconds and opens the file itself.
TEST(StartOptionsTest, AStoppedVelkorPcIsGivenUpOnAndTheFileOpensInTheNewStart) {
  if (!HaveXdoTool()) GTEST_SKIP() << "xdotool is missing (scripts/install-deps.sh)";
  const OwnFolders own;
  const TempDir& dir = own.dir;
  const std::string& file = own.file;
  const std::map<std::string, std::string>& env = own.env;
  BackgroundProgram first(PROGRAM, {"-Embedding"}, dir.File("first.err"), env);
  auto serving = [&] {
    for (const std::string& name : FolderNames(dir.path())) {
      if (name.ends_with(".socket")) return true;
    }
    return false;
  };
  ASSERT_TRUE(PumpUntil(serving, 20000)) << ReadFileBytes(dir.File("first.err"));
  ASSERT_TRUE(PumpUntil([] { return !WindowsTitled("无标题 - VelkorPC").empty(); }, 20000));
  first.Signal(SIGSTOP);

  BackgroundProgram second(PROGRAM, {"-Embedding", file}, dir.File("second.err"), env);
  EXPECT_TRUE(PumpUntil([] { return !WindowsTitled("handed.qzc - VelkorPC").empty(); }, 20000))
      << ReadFileBytes(dir.File("second.err"));
  second.Signal(SIGTERM);
  EXPECT_EQ(second.Wait(), -1);  // it ran on, rather than ending as a hand-over does
  first.Signal(SIGCONT);
  first.Signal(SIGTERM);
  first.Wait();
}

// A VelkorPC that was killed leaves its socket behind. The next start must
// neither be held up by it nor be kept from serving: a file started after it
// opens in its window.
TEST(StartOptionsTest, TheSocketOfAKilledVelkorPcIsTakenOverByTheNextStart) {
  if (!HaveXdoTool()) GTEST_SKIP() << "xdotool is missing (scripts/install-deps.sh)";
  const OwnFolders own;
  const TempDir& dir = own.dir;
  const std::string& file = own.file;
  const std::map<std::string, std::string>& env = own.env;
  // The socket's path, empty while there is none.
  auto socketPath = [&]() -> std::string {
    for (const std::string& name : FolderNames(dir.path())) {
      if (name.ends_with(".socket")) return dir.File(name);
    }
    return {};
  };
  // Whether a server takes connections there.
  auto served = [&] {
    const std::string path = socketPath();
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool connected = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(client);
    return connected;
  };
  {
    BackgroundProgram killed(PROGRAM, {"-Embedding"}, dir.File("killed.err"), env);
    ASSERT_TRUE(PumpUntil(served, 20000)) << ReadFileBytes(dir.File("killed.err"));
    killed.Signal(SIGKILL);
    killed.Wait();
  }
  ASSERT_FALSE(socketPath().empty());
  ASSERT_FALSE(served());

  BackgroundProgram next(PROGRAM, {"-Embedding"}, dir.File("next.err"), env);
  ASSERT_TRUE(PumpUntil([] { return !WindowsTitled("无标题 - VelkorPC").empty(); }, 20000))
      << ReadFileBytes(dir.File("next.err"));
  // It serves once its window is drawn.
  ASSERT_TRUE(PumpUntil(served, 20000)) << ReadFileBytes(dir.File("next.err"));
  const ProgramResult handing = RunProgram(PROGRAM, {"-Embedding", file}, env, 30);
  EXPECT_EQ(handing.exitCode, 0) << handing.err;
  EXPECT_TRUE(PumpUntil([] { return !WindowsTitled("handed.qzc - VelkorPC").empty(); }, 20000));
  next.Signal(SIGTERM);
  next.Wait();
}

}  // namespace
}  // namespace velkor::test

// The controller session of the desktop program: serial settings, connect,
// the download dialogs and disconnect, run for real, against velkor-sim on a
// pseudo-terminal where a controller has to answer.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <thread>

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "GuiTestSupport.h"
#include "common/IniGroup.h"
#include "compiler/Translate.h"
#include "files/RegisterFormat.h"
#include "files/ScreenData.h"
#include "link/ScreenHeader.h"
#include "link/PortNames.h"
#include "link/SerialPort.h"
#include "support/BitmapMaker.h"
#include "support/ChildProcess.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;
using Lines = std::vector<std::string>;

class ControllerSessionTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The screen download writes its data file there. GTK keeps the first
    // folder it sees for its recent files, so the folder lives as long as
    // the process rather than one test.
    static TempDir dataHome;
    if (const char* data = std::getenv("XDG_DATA_HOME")) m_strDataHome = data;
    ::setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    for (const char* name : {"IDD_SET_SERIES", "IDD_DOWN_PRO", "IDD_DOWN_PAR", "IDD_DOWN_BYTE"})
      GTestModalHook::RealDialogs().insert(name);
  }

  void TearDown() override {
    GuiTest::TearDown();
    ForgetPortsMappedForRun();
    if (m_strDataHome)
      ::setenv("XDG_DATA_HOME", m_strDataHome->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }

  // COMn of the settings dialog leads to `device`.
  void MapPort(const std::string& com, const std::string& device) {
    mkdir((m_dir.path() + "/config").c_str(), 0700);
    mkdir((m_dir.path() + "/config/VelkorPC").c_str(), 0700);
    WriteFileBytes(m_dir.File("config/VelkorPC/VelkorPC.conf"), "[Ports]\n" + com + "=" + device + "\n");
  }

  // Which of connect / the downloads and disconnect the menu offers.
  std::string LinkCommands() {
    std::string offered;
    for (int id : {ID_CONNECT, ID_DOWN_PRO, ID_DOWN_PAR, ID_DOWN_BYTE, ID_DISCONNECT})
      offered += IsCommandEnabled(m_pFrame, id) ? '1' : '0';
    return offered;
  }

  bool Connect() {
    RunCommand(m_pFrame, ID_CONNECT);
    return PumpUntil([this] { return View()->m_session.IsConnected(); }, 5000);
  }

  std::optional<std::string> m_strDataHome;

  static bool Shown(wxDialog* window) { return window != nullptr && window->IsShown(); }

  template <typename T>
  static T* Control(wxWindow* dialog, const char* name) {
    return dynamic_cast<T*>(dialog->FindWindow(XRCID(name)));
  }

  // Waits (generously) for a file the simulator writes once the last byte is in.
  static std::string Stored(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!FileExists(path) && std::chrono::steady_clock::now() < deadline) Pump(5);
    return FileExists(path) ? ReadFileBytes(path) : "(missing " + path + ")";
  }
};

const char* const IDLE = "10000";       // connect only
const char* const CONNECTED = "01111";  // downloads and disconnect

TEST_F(ControllerSessionTest, ConnectDownloadAProgramAndDisconnectAgainstTheSimulator) {
  SimProcess sim({"--store", m_dir.File("store"), "--log", m_dir.File("line.log")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  MapPort("COM1", sim.device());
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  EXPECT_EQ(LinkCommands(), IDLE);

  ASSERT_TRUE(Connect()) << sim.Errors();
  EXPECT_EQ(View()->m_session.LinkState(), LINK_CONNECTED);
  EXPECT_EQ(LinkCommands(), CONNECTED);
  EXPECT_EQ(StatusText(PANE_MESSAGE), "控制器已连接");

  // An object file of three records and the end record: its last read is
  // short, so the last block carries the tail of the block before.
  const std::string object = m_dir.File("blink.qzo");
  ASSERT_TRUE(CompileProgram("SETB O2\r\nDELAY 500\r\nCLRB O2\r\nEND\r\n", object).endsDialog);
  std::string body = ReadFileBytes(object).substr(20);
  ASSERT_EQ(body.size() % 16, 8u);
  body += body.substr(body.size() - 16, 8);

  CDownProDlg& dialog = View()->m_dlgDownPro;
  std::string fileBox, numberBox;
  bool numberEnabled = true;
  bool progressSeen = false, dialogShownDuringTransfer = true;
  WhenShown([&] { return Shown(dialog.GetWindow()); }, [&] {
    fileBox = Control<wxTextCtrl>(dialog.GetWindow(), "IDC_FILE")->GetValue().utf8_string();
    auto* number = Control<wxTextCtrl>(dialog.GetWindow(), "IDC_PROG_NO");
    numberBox = number->GetValue().utf8_string();
    numberEnabled = number->IsEnabled();
    ClickButton(dialog.GetWindow(), "IDC_BROWSE");
    ClickButton(dialog.GetWindow(), "IDC_START");
    // The start has sent the start byte; the answers come with the ticks.
    progressSeen = Shown(dialog.m_dlgProgress.GetWindow());
    dialogShownDuringTransfer = Shown(dialog.GetWindow());
  });
  ExpectFileChooser::Offered offered;
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_DOWN_PRO), ExpectFileChooser(object, &offered));
  EXPECT_EQ(offered.wildcard, "KORVA Files(*.qzo)|*.qzo|All Files(*.*)|*.*");
  EXPECT_EQ(offered.fileName, "");
  EXPECT_EQ(fileBox, "");
  EXPECT_EQ(numberBox, "001");
  EXPECT_TRUE(numberEnabled);
  EXPECT_TRUE(progressSeen);
  EXPECT_FALSE(dialogShownDuringTransfer);
  EXPECT_EQ(dialog.GetWindow(), nullptr);
  EXPECT_EQ(dialog.m_dlgProgress.GetWindow(), nullptr);
  EXPECT_TRUE(dialog.m_download.Succeeded());
  EXPECT_EQ(dialog.m_download.m_strFilePath, object);
  EXPECT_EQ(Stored(m_dir.File("store/program-001.bin")), body);
  // Five blocks; the number packet and the five blocks step six times.
  EXPECT_EQ(dialog.m_dlgProgress.GetRange(), 5);
  EXPECT_EQ(dialog.m_dlgProgress.GetPos(), 5);
  EXPECT_EQ(View()->m_session.LinkState(), LINK_CONNECTED);
  EXPECT_EQ(LinkCommands(), CONNECTED);
  EXPECT_TRUE(std::regex_match(StatusText(PANE_MESSAGE), std::regex("下载完成：程序 1，5 个数据块，[0-9]+\\.[0-9] 秒")))
      << StatusText(PANE_MESSAGE);

  RunCommand(m_pFrame, ID_DISCONNECT);
  EXPECT_EQ(StatusText(PANE_MESSAGE), "控制器连接已断开");
  EXPECT_FALSE(View()->m_session.IsPortOpen());
  EXPECT_EQ(LinkCommands(), IDLE);
  ASSERT_TRUE(PumpUntil([&] {
    const Lines bytes = SimLogBytes(m_dir.File("line.log"));
    return !bytes.empty() && bytes.back() == "in 88";
  }, 5000));
  Lines log = SimLogBytes(m_dir.File("line.log"));
  ASSERT_GE(log.size(), 8u);
  EXPECT_EQ(Lines(log.begin(), log.begin() + 4), (Lines{"in 01", "out 01", "in 02", "out 02"}));
  EXPECT_EQ(Lines(log.end() - 3, log.end()), (Lines{"out 03", "in 04", "in 88"}));

  // A new document drops the connection but leaves the port open; a connect
  // then repeats the handshake on it.
  ASSERT_TRUE(Connect());
  RunCommand(m_pFrame, ID_FILE_NEW);
  EXPECT_EQ(LinkCommands(), IDLE);
  EXPECT_TRUE(View()->m_session.IsPortOpen());
  ASSERT_TRUE(Connect());
  EXPECT_EQ(LinkCommands(), CONNECTED);
  EXPECT_EQ(sim.Stop(), 0);
}

TEST_F(ControllerSessionTest, RegisterValuesAndAScreenTypedIntoTheirDialogsReachTheController) {
  SimProcess sim({"--store", m_dir.File("store")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  MapPort("COM1", sim.device());
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(Connect()) << sim.Errors();

  // Five registers: two packets, the second padded with zero values.
  const std::string registers = m_dir.File("machine.dat");
  WriteFileBytes(registers, std::string(g_strParHeader) +
                                "\r\n[S0000] = 1\r\n[S0001] = -1\r\n[S0002] = 12abc\r\n[S0003] = 7\r\n[S0004] = 5\r\n");
  CDownParDlg& params = View()->m_dlgDownPar;
  std::string pageBox;
  WhenShown([&] { return Shown(params.GetWindow()); }, [&] {
    auto* page = Control<wxTextCtrl>(params.GetWindow(), "IDC_PAGE_NO");
    pageBox = page->GetValue().utf8_string();
    // A page typed into the box is the one sent.
    page->SetValue("7");
    ClickButton(params.GetWindow(), "IDC_BROWSE");
    ClickButton(params.GetWindow(), "IDC_START");
  });
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_DOWN_PAR), ExpectFileChooser(registers));
  EXPECT_EQ(pageBox, "001");
  EXPECT_TRUE(params.m_download.Succeeded());
  EXPECT_EQ(Stored(m_dir.File("store/params-page-007.bin")),
            std::string("\x00\x00\x00\x01\xFF\xFF\xFF\xFF\x00\x00\x00\x0C\x00\x00\x00\x07"
                        "\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                        32));
  EXPECT_EQ(params.m_dlgProgress.GetRange(), 1024);
  EXPECT_EQ(params.m_dlgProgress.GetPos(), 1);

  // A parameter screen, everything typed: the path too counts here.
  const std::string bitmap = m_dir.File("screen.bmp");
  WriteFileBytes(bitmap, MakeScreenBitmap([](int x, int y) { return (x + y) % 3 == 0 || x == 63; }));
  CDownByteDlg& screen = View()->m_dlgDownByte;
  WhenShown([&] { return Shown(screen.GetWindow()); }, [&] {
    wxWindow* window = screen.GetWindow();
    Control<wxTextCtrl>(window, "IDC_FILE")->SetValue(wxString::FromUTF8(bitmap));
    Control<wxRadioButton>(window, "IDC_KIND_PARAM")->SetValue(true);
    Control<wxTextCtrl>(window, "IDC_SCREEN_NO")->SetValue("12");
    const char* regs[][2] = {{"IDC_REG1", "100"}, {"IDC_REG2", "200"}, {"IDC_REG3", "300"}, {"IDC_REG4", "4095"}};
    for (auto& reg : regs) Control<wxTextCtrl>(window, reg[0])->SetValue(reg[1]);
    ClickButton(window, "IDC_START");
  });
  RunCommand(m_pFrame, ID_DOWN_BYTE);
  EXPECT_TRUE(screen.m_download.Succeeded());
  const BitmapReadResult expected = ReadBitmapScreen(bitmap);
  ASSERT_TRUE(expected.ok) << expected.message;
  EXPECT_EQ(Stored(m_dir.File("store/screen-param-012.dat")), std::string(expected.data.begin(), expected.data.end()));
  EXPECT_EQ(Stored(m_dir.File("store/screen-param-012.txt")), "kind 1\nscreen 12\nregisters 100 200 300 4095\n");
  EXPECT_EQ(screen.m_dlgProgress.GetRange(), 64);
  EXPECT_EQ(screen.m_dlgProgress.GetPos(), 63);
  EXPECT_EQ(View()->m_session.LinkState(), LINK_CONNECTED);
  EXPECT_EQ(LinkCommands(), CONNECTED);
  EXPECT_EQ(sim.Stop(), 0);
}

// The one slow test: the controller falls silent after the start byte.
TEST_F(ControllerSessionTest, ASilentControllerEndsTheDownloadWithItsMessageAndDropsTheConnection) {
  SimProcess sim({"--silent-after", "2", "--log", m_dir.File("line.log")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  MapPort("COM1", sim.device());
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(Connect()) << sim.Errors();
  const std::string object = m_dir.File("blink.qzo");
  ASSERT_TRUE(CompileProgram("SETB O2\r\nEND\r\n", object).endsDialog);

  CDownProDlg& dialog = View()->m_dlgDownPro;
  WhenShown([&] { return Shown(dialog.GetWindow()); }, [&] {
    ClickButton(dialog.GetWindow(), "IDC_BROWSE");
    ClickButton(dialog.GetWindow(), "IDC_START");
  });
  bool windowsShownDuringMessage = true;
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_DOWN_PRO), ExpectFileChooser(object), ExpectMessage(&m_messages, wxID_OK, [&] {
                  windowsShownDuringMessage = Shown(dialog.GetWindow()) || Shown(dialog.m_dlgProgress.GetWindow());
                }));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "控制器无应答！");
  EXPECT_FALSE(windowsShownDuringMessage);
  EXPECT_EQ(dialog.GetWindow(), nullptr);
  EXPECT_FALSE(dialog.m_download.Succeeded());
  EXPECT_FALSE(View()->m_session.IsPortOpen());
  EXPECT_EQ(View()->m_session.LinkState(), LINK_IDLE);
  // The view's next tick sees the idle link.
  EXPECT_TRUE(PumpUntil([this] { return !View()->m_session.IsConnected(); }, 5000));
  EXPECT_EQ(LinkCommands(), IDLE);
  EXPECT_EQ(StatusText(PANE_MESSAGE), "控制器没有应答，连接已断开");
  EXPECT_EQ(sim.Stop(), 0);
  const Lines log = SimLogBytes(m_dir.File("line.log"));
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(Lines(log.begin(), log.begin() + 5), (Lines{"in 01", "out 01", "in 02", "out 02", "in 12"}));
  EXPECT_EQ(log.back(), "in 00");  // the number packet's trailer, and nothing after it
}

TEST_F(ControllerSessionTest, APortThatCannotBeOpenedIsNamedAsTypedAndItsReasonKeptForTheInfoWindow) {
  MapPort("COM7", m_dir.File("no-such-device"));
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  CSetSeriesDlg& settings = View()->m_dlgSetSeries;
  WhenShown([&] { return Shown(settings.GetWindow()); }, [&] {
    Control<wxComboBox>(settings.GetWindow(), "IDC_PORT")->SetValue("COM7");
    ClickButton(settings.GetWindow(), "wxID_OK");
  });
  RunCommand(m_pFrame, ID_SET_SERIES);
  EXPECT_EQ(View()->m_session.PortNumber(), 7);

  wxTEST_DIALOG(RunCommand(m_pFrame, ID_CONNECT), ExpectMessage(&m_messages));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "串口 COM7 打开失败");
  EXPECT_EQ(m_messages[0].caption, "VelkorPC");
  const std::string info = View()->m_dlgMessage.m_log.Lines().back().substr(10);
  // Below the message: the device the name stands for and why it failed.
  const std::string reason = "COM7 \u2192 " + m_dir.File("no-such-device") + ": no such device";
  EXPECT_EQ(m_messages[0].extended, reason);
  EXPECT_EQ(info, "串口 COM7 打开失败 " + reason);
  EXPECT_FALSE(View()->m_session.IsPortOpen());
  EXPECT_EQ(View()->m_session.LinkState(), LINK_IDLE);
  EXPECT_EQ(LinkCommands(), IDLE);
}

TEST_F(ControllerSessionTest, SettingsTakePortNumberAndBaudFromTheTextsAndOnlyOnConfirm) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  CSetSeriesDlg& settings = View()->m_dlgSetSeries;

  // The lists as offered, the first time with the defaults selected.
  Lines ports, bauds;
  std::string portShown, baudShown;
  WhenShown([&] { return Shown(settings.GetWindow()); }, [&] {
    auto* port = Control<wxComboBox>(settings.GetWindow(), "IDC_PORT");
    auto* baud = Control<wxChoice>(settings.GetWindow(), "IDC_BAUD");
    for (const wxString& item : port->GetStrings()) ports.push_back(item.utf8_string());
    for (const wxString& item : baud->GetStrings()) bauds.push_back(item.utf8_string());
    portShown = port->GetValue().utf8_string();
    baudShown = baud->GetStringSelection().utf8_string();
    settings.GetWindow()->Close();
  });
  RunCommand(m_pFrame, ID_SET_SERIES);
  // COM1..COM4, the devices this machine has beyond them, the simulated
  // controller.
  Lines offered;
  for (const ComPort& com : OfferedComPorts()) offered.push_back(PortLabel(com));
  offered.push_back("模拟控制器");
  EXPECT_EQ(Lines(offered.begin(), offered.begin() + 4), (Lines{"COM1", "COM2", "COM3", "COM4"}));
  EXPECT_EQ(ports, offered);
  EXPECT_EQ(bauds, (Lines{"19200", "4800", "9600"}));
  EXPECT_EQ(portShown, "COM1");
  EXPECT_EQ(baudShown, "9600");

  struct Case {
    const char* port;
    const char* baud;
    int number;
    int rate;
  };
  const Case cases[] = {
      {"COM2", "4800", 2, 4800},   {"COM10", "19200", 10, 19200}, {"COM3x", "9600", 3, 9600},
      {"COM", "4800", 0, 4800},    {"USB0", "9600", 0, 9600},     {"COM4", "19200", 4, 19200},
  };
  std::string previous = "COM1";
  for (const Case& c : cases) {
    std::string shownOnOpening;
    WhenShown([&] { return Shown(settings.GetWindow()); }, [&] {
      auto* port = Control<wxComboBox>(settings.GetWindow(), "IDC_PORT");
      shownOnOpening = port->GetValue().utf8_string();
      port->SetValue(wxString::FromUTF8(c.port));
      Control<wxChoice>(settings.GetWindow(), "IDC_BAUD")->SetStringSelection(c.baud);
      ClickButton(settings.GetWindow(), "wxID_OK");
    });
    RunCommand(m_pFrame, ID_SET_SERIES);
    EXPECT_EQ(shownOnOpening, previous);
    EXPECT_EQ(View()->m_session.PortNumber(), c.number) << c.port;
    EXPECT_EQ(View()->m_session.Baud(), c.rate) << c.port;
    EXPECT_EQ(settings.m_strPort.utf8_string(), c.port);
    EXPECT_EQ(settings.m_strBaud.utf8_string(), c.baud);
    previous = c.port;
  }

  // The close box and Escape leave everything as it was.
  for (bool escape : {false, true}) {
    WhenShown([&] { return Shown(settings.GetWindow()); }, [&] {
      Control<wxComboBox>(settings.GetWindow(), "IDC_PORT")->SetValue("COM2");
      Control<wxChoice>(settings.GetWindow(), "IDC_BAUD")->SetStringSelection("4800");
      if (escape) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        settings.GetWindow()->ProcessWindowEvent(key);
      } else {
        settings.GetWindow()->Close();
      }
    });
    RunCommand(m_pFrame, ID_SET_SERIES);
    EXPECT_EQ(View()->m_session.PortNumber(), 4) << escape;
    EXPECT_EQ(View()->m_session.Baud(), 19200) << escape;
    EXPECT_EQ(settings.m_strPort.utf8_string(), "COM4") << escape;
  }
}

// 模拟控制器 chosen in the settings is the controller built into the
// program; the choice and the rate come back at the next start, and a start
// with --port uses its port for that run without forgetting the choice.
TEST_F(ControllerSessionTest, TheBuiltInSimulatorChosenInTheSettingsIsKeptForTheNextStart) {
  ::setenv("VELKOR_SIM_STORE", m_dir.File("store").c_str(), 1);
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  CSetSeriesDlg* settings = &View()->m_dlgSetSeries;
  WhenShown([&] { return Shown(settings->GetWindow()); }, [&] {
    EXPECT_TRUE(Control<wxComboBox>(settings->GetWindow(), "IDC_PORT")->SetStringSelection("模拟控制器"));
    Control<wxChoice>(settings->GetWindow(), "IDC_BAUD")->SetStringSelection("19200");
    ClickButton(settings->GetWindow(), "wxID_OK");
  });
  RunCommand(m_pFrame, ID_SET_SERIES);
  EXPECT_EQ(settings->m_strPort.utf8_string(), "sim");
  EXPECT_EQ(View()->m_session.PortText(), "sim");
  CloseProgram();
  EXPECT_EQ(ReadFileBytes(m_dir.File("config/VelkorPC/VelkorPC.conf")), "[Serial]\nPort=sim\nBaud=19200\n");

  ASSERT_NE(Start({"-Embedding"}), nullptr);
  settings = &View()->m_dlgSetSeries;
  EXPECT_EQ(View()->m_session.PortText(), "sim");
  EXPECT_EQ(View()->m_session.Baud(), 19200);
  std::string portShown, baudShown;
  WhenShown([&] { return Shown(settings->GetWindow()); }, [&] {
    portShown = Control<wxComboBox>(settings->GetWindow(), "IDC_PORT")->GetValue().utf8_string();
    baudShown = Control<wxChoice>(settings->GetWindow(), "IDC_BAUD")->GetStringSelection().utf8_string();
    settings->GetWindow()->Close();
  });
  RunCommand(m_pFrame, ID_SET_SERIES);
  EXPECT_EQ(portShown, "模拟控制器");
  EXPECT_EQ(baudShown, "19200");
  ASSERT_TRUE(Connect());
  const std::string object = m_dir.File("kept.qzo");
  ASSERT_TRUE(CompileProgram("SETB O1\r\nEND\r\n", object).endsDialog);
  CDownProDlg& dialog = View()->m_dlgDownPro;
  WhenShown([&] { return Shown(dialog.GetWindow()); }, [&] {
    ClickButton(dialog.GetWindow(), "IDC_BROWSE");
    ClickButton(dialog.GetWindow(), "IDC_START");
  });
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_DOWN_PRO), ExpectFileChooser(object));
  EXPECT_TRUE(dialog.m_download.Succeeded());
  std::string body = ReadFileBytes(object).substr(20);
  body += body.substr(body.size() - 16, 16 - body.size() % 16);
  EXPECT_EQ(ReadFileBytes(m_dir.File("store/program-001.bin")), body);
  RunCommand(m_pFrame, ID_DISCONNECT);
  CloseProgram();

  ASSERT_NE(Start({"--port", "COM3=sim", "-Embedding"}), nullptr);
  EXPECT_EQ(View()->m_session.PortText(), "COM3");
  EXPECT_EQ(View()->m_session.Baud(), 19200);
  ASSERT_TRUE(Connect());
  RunCommand(m_pFrame, ID_DISCONNECT);
  CloseProgram();
  // The download before is remembered beside them; the port of this run is
  // not.
  const std::string config = m_dir.File("config/VelkorPC/VelkorPC.conf");
  EXPECT_EQ(ReadIniValue(config, "Serial", "Port"), "sim");
  EXPECT_EQ(ReadIniValue(config, "Serial", "Baud"), "19200");
  ::unsetenv("VELKOR_SIM_STORE");
}

// Each download dialog offers its own files, refuses one that is not of its
// kind with its message while it stays open, sends nothing, and shows the
// chosen file again at the next opening.
TEST_F(ControllerSessionTest, DownloadDialogsRefuseAWrongFileStayOpenAndKeepTheirChoice) {
  SimProcess sim({"--log", m_dir.File("line.log")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  MapPort("COM1", sim.device());
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(Connect());

  const std::string wrong = m_dir.File("notes.txt");
  WriteFileBytes(wrong, "This is not a file for the controller.\r\n");
  struct Case {
    int command;
    CDownloadDlg* dialog;
    const char* filter;
    const char* message;
  };
  const Case cases[] = {
      {ID_DOWN_PRO, &View()->m_dlgDownPro, "KORVA Files(*.qzo)|*.qzo|All Files(*.*)|*.*", "文件格式错误！"},
      {ID_DOWN_PAR, &View()->m_dlgDownPar, "KORVA Files(*.dat)|*.dat|All Files(*.*)|*.*", "文件格式错误！"},
      {ID_DOWN_BYTE, &View()->m_dlgDownByte,
       "位图文件(*.bmp)|*.bmp|数据文件(*.dat)|*.dat|所有文件(*.*)|*.*", "文件格式错误: Identifier ERR!!!"},
  };
  for (const Case& c : cases) {
    m_messages.clear();
    bool shownAfterRefusal = false;
    WhenShown([&] { return Shown(c.dialog->GetWindow()); }, [&] {
      ClickButton(c.dialog->GetWindow(), "IDC_BROWSE");
      ClickButton(c.dialog->GetWindow(), "IDC_START");
      shownAfterRefusal = Shown(c.dialog->GetWindow());
      ClickButton(c.dialog->GetWindow(), "wxID_CANCEL");
    });
    ExpectFileChooser::Offered offered;
    wxTEST_DIALOG(RunCommand(m_pFrame, c.command), ExpectFileChooser(wrong, &offered), ExpectMessage(&m_messages));
    EXPECT_EQ(offered.wildcard, c.filter);
    ASSERT_EQ(m_messages.size(), 1u) << c.filter;
    EXPECT_EQ(m_messages[0].text, c.message);
    EXPECT_TRUE(shownAfterRefusal) << c.filter;
    EXPECT_EQ(View()->m_session.LinkState(), LINK_CONNECTED);

    std::string fileBox;
    WhenShown([&] { return Shown(c.dialog->GetWindow()); }, [&] {
      fileBox = Control<wxTextCtrl>(c.dialog->GetWindow(), "IDC_FILE")->GetValue().utf8_string();
      ClickButton(c.dialog->GetWindow(), "wxID_CANCEL");
    });
    RunCommand(m_pFrame, c.command);
    EXPECT_EQ(fileBox, wrong) << c.filter;
  }
  EXPECT_EQ(LinkCommands(), CONNECTED);
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(SimLogBytes(m_dir.File("line.log")), (Lines{"in 01", "out 01"}));
}

// A picture whose colour table makes index 0 white shows inverted on the
// display: the dialog says so as soon as the picture is chosen, and sends
// nothing until the user starts.
TEST_F(ControllerSessionTest, ScreenDialogWarnsWhenTheChosenPictureWillShowInverted) {
  SimProcess sim({"--log", m_dir.File("line.log")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  MapPort("COM1", sim.device());
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(Connect());
  std::string picture = MakeScreenBitmap([](int x, int y) { return x == y % 64; });
  picture.replace(54, 8, std::string("\xFF\xFF\xFF\0\0\0\0\0", 8));
  const std::string path = m_dir.File("inverted.bmp");
  WriteFileBytes(path, picture);

  CDownByteDlg& dialog = View()->m_dlgDownByte;
  m_messages.clear();
  WhenShown([&] { return Shown(dialog.GetWindow()); }, [&] {
    ClickButton(dialog.GetWindow(), "IDC_BROWSE");
    ClickButton(dialog.GetWindow(), "wxID_CANCEL");
  });
  ExpectFileChooser::Offered offered;
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_DOWN_BYTE), ExpectFileChooser(path, &offered), ExpectMessage(&m_messages));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "注意：位图颜色表中索引 0 为白色，控制器把索引 0 显示为黑点，液晶画面将是反色的。");
  EXPECT_EQ(dialog.m_download.m_strFilePath, path);
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(SimLogBytes(m_dir.File("line.log")), (Lines{"in 01", "out 01"}));
}

// The screen dialog takes every control as it stands when started: the
// range checks see typed numbers and the chosen kind, and the entries stay
// for the next opening.
TEST_F(ControllerSessionTest, ScreenDialogChecksTheTypedNumbersForTheChosenKind) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  CDownByteDlg& dialog = View()->m_dlgDownByte;
  struct Case {
    const char* kindButton;
    const char* screenNo;
    const char* reg4;
    const char* message;
  };
  const Case cases[] = {
      {"IDC_KIND_STATUS", "768", "0", "液晶画面序号超限！"},
      {"IDC_KIND_PARAM", "767", "4096", "参数序号超限！"},
      {"IDC_KIND_PARAM", "768", "4095", "液晶画面序号超限！"},
      // A boot screen is not range-tested: the bitmap is looked at next.
      {"IDC_KIND_BOOT", "999", "9999", "不能打开文件:/nonexistent/screen.bmp !"},
  };
  for (const Case& c : cases) {
    m_messages.clear();
    WhenShown([&] { return Shown(dialog.GetWindow()); }, [&] {
      wxWindow* window = dialog.GetWindow();
      Control<wxTextCtrl>(window, "IDC_FILE")->SetValue("/nonexistent/screen.bmp");
      Control<wxRadioButton>(window, c.kindButton)->SetValue(true);
      Control<wxTextCtrl>(window, "IDC_SCREEN_NO")->SetValue(c.screenNo);
      Control<wxTextCtrl>(window, "IDC_REG4")->SetValue(c.reg4);
      ClickButton(window, "IDC_START");
      ClickButton(window, "wxID_CANCEL");
    });
    wxTEST_DIALOG(RunCommand(m_pFrame, ID_DOWN_BYTE), ExpectMessage(&m_messages));
    ASSERT_EQ(m_messages.size(), 1u) << c.screenNo;
    EXPECT_EQ(m_messages[0].text, c.message);
  }

  // What was typed and chosen last is shown again.
  std::string screenNo, reg4, file;
  bool boot = false;
  WhenShown([&] { return Shown(dialog.GetWindow()); }, [&] {
    wxWindow* window = dialog.GetWindow();
    screenNo = Control<wxTextCtrl>(window, "IDC_SCREEN_NO")->GetValue().utf8_string();
    reg4 = Control<wxTextCtrl>(window, "IDC_REG4")->GetValue().utf8_string();
    file = Control<wxTextCtrl>(window, "IDC_FILE")->GetValue().utf8_string();
    boot = Control<wxRadioButton>(window, "IDC_KIND_BOOT")->GetValue();
    ClickButton(window, "wxID_CANCEL");
  });
  RunCommand(m_pFrame, ID_DOWN_BYTE);
  EXPECT_EQ(screenNo, "999");
  EXPECT_EQ(reg4, "9999");
  EXPECT_EQ(file, "/nonexistent/screen.bmp");
  EXPECT_TRUE(boot);
  EXPECT_EQ(dialog.m_download.m_nScreenKind, SCREEN_KIND_BOOT);
}

TEST_F(ControllerSessionTest, ProgressWindowHasNoCloseBoxFillsWithItsBarAndStopsAtTheMaximum) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  CProcessDlg progress;
  progress.Create(m_pFrame);
  wxDialog* window = progress.GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(window->GetTitle().utf8_string(), "消息窗口");
  EXPECT_EQ(window->GetWindowStyleFlag() & (wxSYSTEM_MENU | wxCLOSE_BOX), 0);
  EXPECT_EQ(window->GetClientSize(), window->ConvertDialogToPixels(wxSize(170, 15)));
  ASSERT_NE(progress.m_ctrlProgress, nullptr);
  EXPECT_TRUE(progress.m_ctrlProgress->HasFlag(wxGA_SMOOTH));
  EXPECT_EQ(progress.m_ctrlProgress->GetSize(), window->GetClientSize());

  progress.SetRange(3);
  progress.SetStep(1);
  const int expected[] = {1, 2, 3, 3, 3};
  for (int pos : expected) {
    progress.Step();
    EXPECT_EQ(progress.GetPos(), pos);
    EXPECT_EQ(progress.m_ctrlProgress->GetValue(), pos);
  }
  // A close request hides the window, as the transfer's close does.
  window->Close();
  EXPECT_FALSE(window->IsShown());
  EXPECT_EQ(progress.GetWindow(), window);
  progress.Destroy();
  EXPECT_EQ(progress.GetWindow(), nullptr);
}

// The first run of scripts/run.sh: no configuration file, COM1 mapped to the
// simulator by the start-up option; connect and a program download work as
// the settings dialog's default port, and the user's settings stay unwritten.
TEST_F(ControllerSessionTest, AStartWithCom1MappedToTheSimulatorConnectsAndDownloadsWithoutAConfigurationFile) {
  SimProcess sim({"--store", m_dir.File("store")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  ASSERT_NE(Start({"--port", "COM1=" + sim.device(), "-Embedding"}), nullptr);
  EXPECT_EQ(LinkCommands(), IDLE);
  ASSERT_TRUE(Connect()) << sim.Errors();
  EXPECT_EQ(LinkCommands(), CONNECTED);

  const std::string object = m_dir.File("first.qzo");
  ASSERT_TRUE(CompileProgram("SETB O1\r\nDELAY 100\r\nEND\r\n", object).endsDialog);
  std::string body = ReadFileBytes(object).substr(20);
  ASSERT_EQ(body.size() % 16, 8u);
  body += body.substr(body.size() - 16, 8);

  CDownProDlg& dialog = View()->m_dlgDownPro;
  WhenShown([&] { return Shown(dialog.GetWindow()); }, [&] {
    ClickButton(dialog.GetWindow(), "IDC_BROWSE");
    ClickButton(dialog.GetWindow(), "IDC_START");
  });
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_DOWN_PRO), ExpectFileChooser(object));
  EXPECT_EQ(Stored(m_dir.File("store/program-001.bin")), body);
  EXPECT_TRUE(dialog.m_download.Succeeded());

  RunCommand(m_pFrame, ID_DISCONNECT);
  EXPECT_EQ(LinkCommands(), IDLE);
  CloseProgram();
  // What the user did is remembered; the port mapped for the run is not.
  EXPECT_EQ(ReadIniValue(m_dir.File("config/VelkorPC/VelkorPC.conf"), "Ports", "COM1"), std::nullopt);
  EXPECT_EQ(ReadIniValue(m_dir.File("config/VelkorPC/VelkorPC.conf"), "Workflow", "ObjectFile"), object);
  EXPECT_EQ(sim.Stop(), 0);
}

// A compile that failed used to leave the records before the faulty line,
// and a copy can be cut short or carry bytes after END: such a file looks
// like a program to the controller and is never sent.
TEST_F(ControllerSessionTest, AnObjectFileThatDoesNotEndWithItsEndRecordIsRefusedBeforeAnythingIsSent) {
  SimProcess sim({"--log", m_dir.File("line.log")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  MapPort("COM1", sim.device());
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(Connect());
  const std::string good = m_dir.File("good.qzo");
  ASSERT_TRUE(CompileProgram("SETB O2\r\nEND\r\n", good).endsDialog);
  const std::string whole = ReadFileBytes(good);
  const std::string cut = m_dir.File("cut.qzo"), tail = m_dir.File("tail.qzo");
  WriteFileBytes(cut, whole.substr(0, 20 + 16));
  WriteFileBytes(tail, whole + std::string(16, '\x06'));
  CDownProDlg& dialog = View()->m_dlgDownPro;
  for (const std::string& object : {cut, tail}) {
    m_messages.clear();
    View()->m_settings.lastFile[FILE_KIND_OBJECT] = object;
    std::string fileBox;
    bool shownAfterRefusal = false;
    WhenShown([&] { return Shown(dialog.GetWindow()); }, [&] {
      fileBox = Control<wxTextCtrl>(dialog.GetWindow(), "IDC_FILE")->GetValue().utf8_string();
      ClickButton(dialog.GetWindow(), "IDC_START");
      shownAfterRefusal = Shown(dialog.GetWindow());
      ClickButton(dialog.GetWindow(), "wxID_CANCEL");
    });
    wxTEST_DIALOG(RunCommand(m_pFrame, ID_DOWN_PRO), ExpectMessage(&m_messages));
    EXPECT_EQ(fileBox, object);
    ASSERT_EQ(m_messages.size(), 1u) << object;
    EXPECT_EQ(m_messages[0].text,
              "目标文件 " + object + " 不以 END 记录结束（不完整，或 END 后还有内容），未下载！请重新编译程序。");
    EXPECT_TRUE(shownAfterRefusal);
    EXPECT_EQ(View()->m_session.LinkState(), LINK_CONNECTED);
  }
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(SimLogBytes(m_dir.File("line.log")), (Lines{"in 01", "out 01"}));
}

// Compile and download: from the program's text to the controller in one
// command, connecting first, to the program number used last.
TEST_F(ControllerSessionTest, CompileAndDownloadEndsWithTheControllerHoldingTheProgram) {
  SimProcess sim({"--store", m_dir.File("store")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  MapPort("COM1", sim.device());
  // The number used last, as an earlier start left it.
  const std::string config = m_dir.File("config/VelkorPC/VelkorPC.conf");
  WriteFileBytes(config, ReadFileBytes(config) + "[Workflow]\nProgramNumber=12\n");
  const std::string source = m_dir.File("blink.qzc");
  WriteFileBytes(source, "SETB O2\r\nDELAY 500\r\nCLRB O2\r\nEND\r\n");
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(m_pFrame->OpenDocumentFile(wxString::FromUTF8(source)));
  EXPECT_EQ(LinkCommands(), IDLE);

  RunCommand(m_pFrame, ID_TRANSLATE_DOWNLOAD);
  const std::string object = m_dir.File("blink.qzo");
  const std::string stored = Stored(m_dir.File("store/program-012.bin"));
  ASSERT_TRUE(FileExists(object));
  std::string body = ReadFileBytes(object).substr(20);
  body += body.substr(body.size() - 16, 8);  // the short last read carries the tail of the block before
  EXPECT_EQ(stored, body);
  ASSERT_TRUE(PumpUntil([&] { return !View()->m_dlgDownPro.IsTransferring() && !View()->m_dlgDownPro.GetWindow(); }));
  EXPECT_TRUE(View()->m_dlgDownPro.m_download.Succeeded());
  EXPECT_TRUE(std::regex_match(StatusText(PANE_MESSAGE), std::regex("下载完成：程序 12，5 个数据块，[0-9]+\\.[0-9] 秒")))
      << StatusText(PANE_MESSAGE);
  EXPECT_EQ(LinkCommands(), CONNECTED);
  EXPECT_TRUE(m_messages.empty());

  // A fault after an edit: nothing is sent, the caret goes to the line, and
  // the good object file stays as it was.
  const std::string before = ReadFileBytes(object);
  View()->SetEditorText("SETB O2\nJUMPX 1\nEND\n");
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_TRANSLATE_DOWNLOAD), ExpectMessage(&m_messages));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "第 2 行程序命令错误！");
  EXPECT_EQ(View()->GetCurrentLine(), 1);
  EXPECT_EQ(ReadFileBytes(object), before);
  EXPECT_EQ(sim.Stop(), 0);
}

// What the user chose and used comes back at the next start: the target
// chosen for a source, the object file offered, the folders the choosers
// open in, the numbers typed.
TEST_F(ControllerSessionTest, TargetsFilesAndNumbersAreOfferedAgainAfterARestart) {
  GTestModalHook::RealDialogs().insert("IDD_TRANSLATE");
  SimProcess sim({"--store", m_dir.File("store")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  MapPort("COM1", sim.device());
  const std::string source = m_dir.File("lathe.qzc");
  WriteFileBytes(source, "SETB O1\r\nEND\r\n");
  mkdir(m_dir.File("out").c_str(), 0700);
  const std::string chosen = m_dir.File("out/lathe-v2.qzo");
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(m_pFrame->OpenDocumentFile(wxString::FromUTF8(source)));

  CTranslateDlg& compile = View()->m_dlgTranslate;
  std::string proposed;
  WhenShown([&] { return compile.GetWindow() != nullptr; }, [&] {
    proposed = Control<wxTextCtrl>(compile.GetWindow(), "IDC_TARGET")->GetValue().utf8_string();
    ClickButton(compile.GetWindow(), "IDC_BROWSE");
    ClickButton(compile.GetWindow(), "IDC_COMPILE");
  });
  ExpectFileChooser::Offered offeredTarget;
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_TRANSLATE), ExpectFileChooser(chosen, &offeredTarget),
                ExpectMessage(&m_messages));
  EXPECT_EQ(proposed, m_dir.File("lathe.qzo"));  // beside the source, as velkor compile puts it
  EXPECT_EQ(offeredTarget.fileName, "lathe.qzo");
  EXPECT_EQ(offeredTarget.directory, m_dir.path());
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "编译成功！目标文件：" + chosen + " !");

  ASSERT_TRUE(Connect());
  CDownProDlg& program = View()->m_dlgDownPro;
  std::string offeredFile;
  WhenShown([&] { return Shown(program.GetWindow()); }, [&] {
    offeredFile = Control<wxTextCtrl>(program.GetWindow(), "IDC_FILE")->GetValue().utf8_string();
    Control<wxTextCtrl>(program.GetWindow(), "IDC_PROG_NO")->SetValue("42");
    ClickButton(program.GetWindow(), "IDC_START");
  });
  RunCommand(m_pFrame, ID_DOWN_PRO);
  EXPECT_EQ(offeredFile, chosen);  // the object file just compiled
  // One record and the END record: three blocks, the last one short.
  EXPECT_EQ(Stored(m_dir.File("store/program-042.bin")).size(), 48u);
  RunCommand(m_pFrame, ID_DISCONNECT);

  CloseProgram();
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(m_pFrame->OpenDocumentFile(wxString::FromUTF8(source)));
  // The view of the first start is gone: ask the new one.
  WhenShown([&] { return View()->m_dlgTranslate.GetWindow() != nullptr; }, [&] {
    proposed = Control<wxTextCtrl>(View()->m_dlgTranslate.GetWindow(), "IDC_TARGET")->GetValue().utf8_string();
    ClickButton(View()->m_dlgTranslate.GetWindow(), "wxID_CANCEL");
  });
  RunCommand(m_pFrame, ID_TRANSLATE);
  EXPECT_EQ(proposed, chosen);

  ASSERT_TRUE(Connect());
  CDownProDlg& again = View()->m_dlgDownPro;
  std::string numberBox;
  offeredFile.clear();
  WhenShown([&] { return Shown(again.GetWindow()); }, [&] {
    offeredFile = Control<wxTextCtrl>(again.GetWindow(), "IDC_FILE")->GetValue().utf8_string();
    numberBox = Control<wxTextCtrl>(again.GetWindow(), "IDC_PROG_NO")->GetValue().utf8_string();
    ClickButton(again.GetWindow(), "IDC_BROWSE");
    ClickButton(again.GetWindow(), "wxID_CANCEL");
  });
  ExpectFileChooser::Offered offeredObject;
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_DOWN_PRO), ExpectFileChooser(chosen, &offeredObject));
  EXPECT_EQ(offeredFile, chosen);
  EXPECT_EQ(numberBox, "42");
  EXPECT_EQ(offeredObject.directory, m_dir.File("out"));  // where the last object file lay
  RunCommand(m_pFrame, ID_DISCONNECT);
  EXPECT_EQ(sim.Stop(), 0);
}

TEST_F(ControllerSessionTest, NumbersTypedOutsideWhatTheControllerTakesAreRefusedWithTheirMessage) {
  SimProcess sim({"--log", m_dir.File("line.log")});
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  MapPort("COM1", sim.device());
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  ASSERT_TRUE(Connect());
  const std::string object = m_dir.File("p.qzo");
  ASSERT_TRUE(CompileProgram("END\r\n", object).endsDialog);
  View()->m_settings.lastFile[FILE_KIND_OBJECT] = object;
  const struct {
    int command;
    CDownloadDlg* dialog;
    const char* field;
    const char* typed;
    const char* message;
  } cases[] = {
      {ID_DOWN_PRO, &View()->m_dlgDownPro, "IDC_PROG_NO", "65536", "程序号超限！程序号为 0 至 65535。"},
      {ID_DOWN_PRO, &View()->m_dlgDownPro, "IDC_PROG_NO", "-1", "程序号超限！程序号为 0 至 65535。"},
      {ID_DOWN_PAR, &View()->m_dlgDownPar, "IDC_PAGE_NO", "9x", "参数页号超限！页号为 0 至 65535。"},
  };
  for (const auto& c : cases) {
    m_messages.clear();
    WhenShown([&] { return Shown(c.dialog->GetWindow()); }, [&] {
      Control<wxTextCtrl>(c.dialog->GetWindow(), c.field)->SetValue(c.typed);
      ClickButton(c.dialog->GetWindow(), "IDC_START");
      ClickButton(c.dialog->GetWindow(), "wxID_CANCEL");
    });
    wxTEST_DIALOG(RunCommand(m_pFrame, c.command), ExpectMessage(&m_messages));
    ASSERT_EQ(m_messages.size(), 1u) << c.typed;
    EXPECT_EQ(m_messages[0].text, c.message);
  }
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(SimLogBytes(m_dir.File("line.log")), (Lines{"in 01", "out 01"}));
}

// The connect says where and how long it has waited; Esc gives up at once;
// the info window keeps the session's history and hands it on or forgets it.
TEST_F(ControllerSessionTest, ConnectingShowsItsSecondsEscGivesUpAndTheInfoWindowKeepsTheHistory) {
  SimProcess silent({"--silent-after", "0"});
  ASSERT_TRUE(silent.ok()) << silent.Errors();
  MapPort("COM1", silent.device());
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  RunCommand(m_pFrame, ID_CONNECT);
  EXPECT_EQ(StatusText(PANE_MESSAGE), "正在连接控制器 (COM1)… 0 秒");
  ASSERT_TRUE(PumpUntil([&] { return StatusText(PANE_MESSAGE) == "正在连接控制器 (COM1)… 1 秒"; }, 5000))
      << StatusText(PANE_MESSAGE);
  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  View()->ProcessWindowEvent(escape);
  EXPECT_EQ(View()->m_session.LinkState(), LINK_IDLE);
  EXPECT_FALSE(View()->m_session.IsPortOpen());
  EXPECT_EQ(StatusText(PANE_MESSAGE), "已放弃连接控制器");
  EXPECT_EQ(LinkCommands(), IDLE);

  // A silent controller: the failure keeps its text and says below it which
  // port waited how long.
  RunCommand(m_pFrame, ID_CONNECT);
  wxTEST_DIALOG(PumpUntil([&] { return !m_messages.empty(); }, 15000), ExpectMessage(&m_messages));
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "控制器连接：失败！");
  EXPECT_EQ(m_messages[0].extended, "COM1（" + silent.device() + "）：控制器 10 秒内没有应答");
  EXPECT_EQ(silent.Stop(), 0);

  SimProcess sim;
  ASSERT_TRUE(sim.ok()) << sim.Errors();
  MapPort("COM1", sim.device());
  ASSERT_TRUE(Connect());
  RunCommand(m_pFrame, ID_DISCONNECT);
  const std::string object = m_dir.File("x.qzo");
  View()->SetEditorText("BOGUS\n");
  View()->m_dlgTranslate.m_strTarget = wxString::FromUTF8(object);
  GTestModalHook::RealDialogs().insert("IDD_TRANSLATE");
  WhenShown([&] { return View()->m_dlgTranslate.GetWindow() != nullptr; },
            [&] { ClickButton(View()->m_dlgTranslate.GetWindow(), "IDC_COMPILE"); });
  m_messages.clear();
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_TRANSLATE), ExpectMessage(&m_messages));

  std::vector<std::string> events;
  for (const std::string& line : View()->m_dlgMessage.m_log.Lines()) {
    EXPECT_TRUE(std::regex_match(line.substr(0, 10), std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}  "))) << line;
    events.push_back(line.substr(10));
  }
  EXPECT_EQ(events, (Lines{"连接控制器 (COM1)", "已放弃连接控制器 (COM1)", "连接控制器 (COM1)",
                           "控制器连接：失败！ COM1（" + silent.device() + "）：控制器 10 秒内没有应答",
                           "连接控制器 (COM1)", "控制器已连接 (COM1)", "控制器连接已断开 (COM1)",
                           "第 1 行程序命令错误！"}));

  RunCommand(m_pFrame, ID_MESSAGE);
  CMessageDlg& info = View()->m_dlgMessage;
  ASSERT_NE(info.GetWindow(), nullptr);
  auto* history = Control<wxTextCtrl>(info.GetWindow(), "IDC_INFO");
  EXPECT_EQ(history->GetValue().utf8_string(), info.m_log.Text());
  EXPECT_TRUE(history->IsMultiLine());
  ClickButton(info.GetWindow(), "IDC_COPY");
  {
    wxClipboardLocker locker;
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    EXPECT_EQ(data.GetText().utf8_string(), info.m_log.Text());
  }
  ClickButton(info.GetWindow(), "IDC_CLEAR");
  EXPECT_EQ(history->GetValue().utf8_string(), "");
  EXPECT_TRUE(info.m_log.Lines().empty());
  EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
}  // namespace velkor::test

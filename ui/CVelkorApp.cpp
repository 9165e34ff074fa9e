#include "ui/CVelkorApp.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/strconv.h>
#include <wx/xrc/xmlres.h>

#include "common/OptionTable.h"
#include "common/Paths.h"
#include "link/PortNames.h"
#include "link/SerialPort.h"
#include "ui/CFileName.h"
#include "ui/CMainFrame.h"
#include "ui/CShellRegistration.h"
#include "ui/CSingleInstance.h"
#include "ui/CSplashWnd.h"
#include "ui/CToolkit.h"

namespace {

// The switches with which a shell starts the program as a server: no
// start-up picture then.
bool IsEmbeddingSwitch(const wxString& argument) {
  static const char* const SWITCHES[] = {"-Embedding", "/Embedding", "-Automation", "/Automation"};
  for (const char* name : SWITCHES) {
    if (argument.IsSameAs(name, false)) return true;
  }
  return false;
}

const char* const USAGE =
    "VelkorPC: the desktop development tool for the VKR200S stepper controller\n"
    "\n"
    "Usage: VelkorPC [OPTION]... [FILE.qzc]\n"
    "\n"
    "Opens FILE.qzc, or a new program. There is one VelkorPC per user and\n"
    "display: while one runs, a further start hands FILE.qzc (if any) to it,\n"
    "which brings its window forward and asks to save unsaved changes before\n"
    "opening the file, and ends at once.\n"
    "\n"
    "Options:\n"
    "  --port COMn=DEVICE  for this run only, the port name COMn of the serial\n"
    "                      settings leads to DEVICE, a serial device, the\n"
    "                      pseudo-terminal of velkor-sim, or sim: the simulated\n"
    "                      controller built into VelkorPC. The run starts with\n"
    "                      COMn chosen; the configuration file is left as it\n"
    "                      is. Give it once per port name.\n"
    "                      A start with --port never hands its file over.\n"
    "  -Embedding, -Automation\n"
    "                      start without the start-up picture\n"
    "  --help              show this text\n"
    "\n"
    "Without --port, COMn leads to the COMn entry of the [Ports] group of\n"
    "~/.config/VelkorPC/VelkorPC.conf (COM1=/dev/ttyUSB0), else COM1..COM4 to\n"
    "/dev/ttyS0..3 and COM5 on to the serial devices present beyond them (see\n"
    "velkor ports). The simulated controller keeps what it receives in\n"
    "$VELKOR_SIM_STORE, by default ~/.local/share/VelkorPC/simulator.\n"
    "\n"
    "Exit status: 0 when the program ends or handed its file over, 1 when it\n"
    "could not start, 2 for wrong arguments.\n";

// The words the program knows besides the file; the shell's embedding
// switches come in any case and with '/' as well, so the caller sorts them.
// Any other word is skipped, as the shell may pass switches of its own.
const velkor::OptionDef START_OPTIONS[] = {
    velkor::ValueOption("--port").SayingWhenMissing("--port needs a value: COMn=DEVICE"),
    velkor::FlagOption("--help"),
    velkor::FlagOption("-h"),
};

constexpr std::string_view PORT_EQUALS = "--port=";

// "COMn=DEVICE" into `options`; the reason it is wrong, or empty.
std::string AddPortMapping(std::string_view value, StartOptions& options) {
  std::optional<std::pair<std::string, std::string>> mapping = velkor::ParsePortMapping(value);
  if (!mapping) return "--port takes COMn=DEVICE, not '" + std::string(value) + "'";
  options.ports.push_back(std::move(*mapping));
  return {};
}

// A word that is not in the table: the switch, --port=VALUE, the file.
std::string TakeOperand(std::string_view word, StartOptions& options) {
  if (IsEmbeddingSwitch(wxString::FromUTF8(word.data(), word.size()))) {
    options.showSplash = false;
  } else if (word.starts_with(PORT_EQUALS)) {
    return AddPortMapping(word.substr(PORT_EQUALS.size()), options);
  } else if (options.fileName.empty() && !word.starts_with('-')) {
    options.fileName = CFileName::FromBytes(std::string(word));
  }
  return {};
}

std::vector<std::string>& ArgumentBytes() {
  static std::vector<std::string> arguments;
  return arguments;
}

// Whether the toolkit could make text of `bytes`; it drops an argument it
// cannot.
bool ConvertibleByToolkit(const std::string& bytes) {
  return bytes.empty() || !CToolkit::ArgumentText(bytes).empty();
}

}  // namespace

CVelkorApp& TheApp() { return *static_cast<CVelkorApp*>(wxTheApp); }

CVelkorApp::CVelkorApp() {
  SetAppName("VelkorPC");
  CToolkit::PrepareStart();
}

CVelkorApp::~CVelkorApp() = default;

bool CVelkorApp::OnInit() {
  // No wxApp::OnInit: its parser would refuse the shell's switches.
  const std::vector<std::string> texts = ArgumentsLeft();
  wxArrayString arguments;
  for (const std::string& text : texts) arguments.Add(CFileName::FromBytes(text));
  const StartOptions options = ParseArguments(texts);
  m_pInstance = std::make_unique<CSingleInstance>();
  // A run with its own port mapping keeps to itself: handing its file to a
  // running VelkorPC would drop the mapping.
  if (options.ports.empty() && m_pInstance->HandOver(options.fileName)) {
    m_bHandedOver = true;
    return true;
  }
  if (!Start(arguments)) return false;
  // Said once: the port names of a configuration that cannot be read are
  // not in force, and COMn means /dev/ttyS<n-1>.
  if (const std::optional<std::string> problem = velkor::ConfigProblem())
    wxMessageBox(wxString::FromUTF8(*problem), "VelkorPC", wxOK);
  // Serving takes the lock, a file written through to the disk: the window
  // is drawn first. A start meanwhile finds no socket and runs alone, as it
  // did when it found the lock but no socket yet.
  CallAfter([this] { m_pInstance->Serve([this](const wxString& path) { OpenHandedFile(path); }); });
  CShellRegistration::RegisterDocumentType();
  return true;
}

int CVelkorApp::OnRun() { return m_bHandedOver ? 0 : wxApp::OnRun(); }

StartOptions CVelkorApp::ParseArguments(const std::vector<std::string>& arguments) {
  StartOptions options;
  const std::string problem = velkor::ParseOptions(
      arguments, {START_OPTIONS, velkor::OptionWords::NONE}, [&](const velkor::OptionWord& word) -> std::string {
        if (word.option == nullptr) return TakeOperand(word.text, options);
        if (word.option->name == "--port") return AddPortMapping(word.text, options);
        options.help = true;
        return {};
      });
  if (!problem.empty()) options.error = "VelkorPC: " + problem;
  return options;
}

const char* CVelkorApp::Usage() { return USAGE; }

void CVelkorApp::OpenHandedFile(const wxString& path) {
  if (m_pMainFrame == nullptr) return;
  m_pMainFrame->Iconize(false);
  m_pMainFrame->Raise();
  if (!path.empty()) m_pMainFrame->OpenDocumentFile(path);
}

wxPrintData& CVelkorApp::GetPrintData() {
  if (!m_pPrintData) m_pPrintData = std::make_unique<wxPrintData>();
  return *m_pPrintData;
}

int CVelkorApp::FilterEvent(wxEvent& event) {
  return CSplashWnd::FilterEvent(event) ? Event_Processed : Event_Skip;
}

void CVelkorApp::KeepArgumentBytes(std::vector<std::string> arguments) { ArgumentBytes() = std::move(arguments); }

// The toolkit's arguments lack its own options (which it took out) and every
// argument that is not text in the locale (a file name in GBK bytes under a
// UTF-8 locale). The kept bytes less the toolkit's options give both back
// whole: a kept argument the toolkit still has is ours, one it could not
// convert is ours too, and the rest are the ones it took.
std::vector<std::string> CVelkorApp::ArgumentsLeft() const {
  std::vector<std::string> left;
  // Started other than through main(): the toolkit's are all there is.
  if (ArgumentBytes().empty()) {
    for (int i = 1; i < argc; ++i) left.push_back(argv[i].utf8_string());
    return left;
  }
  int next = 1;
  for (const std::string& bytes : ArgumentBytes()) {
    const bool kept = next < argc && argv[next] == CToolkit::ArgumentText(bytes);
    if (kept) ++next;
    if (kept || !ConvertibleByToolkit(bytes)) left.push_back(bytes);
  }
  return left;
}

bool CVelkorApp::Start(const wxArrayString& arguments) {
  std::vector<std::string> texts;
  for (const wxString& argument : arguments) texts.push_back(CFileName::Bytes(argument));
  const StartOptions options = ParseArguments(texts);
  for (const auto& [name, device] : options.ports) velkor::MapPortForRun(name, device);
  const wxString& fileName = options.fileName;
  CSplashWnd::EnableSplash(options.showSplash);
  UseChineseTexts();
  LoadPictureHandlers();

  CToolkit::DeferInputMethods();
  m_pMainFrame = new CMainFrame();
  const bool started = fileName.empty() ? m_pMainFrame->NewDocument()
                                        : m_pMainFrame->OpenDocumentFile(fileName);
  if (!started) {
    CToolkit::OpenInputMethods();
    m_pMainFrame->Destroy();
    m_pMainFrame = nullptr;
    return false;
  }
  SetTopWindow(m_pMainFrame);
  m_pMainFrame->CentreOnceManaged();
  m_pMainFrame->SizeBeforeShown();
  m_pMainFrame->Show();
  // Shown after it, the frame would cover the picture where no window
  // manager keeps an owned window above its owner.
  if (CSplashWnd* splash = CSplashWnd::Current()) splash->Raise();
  m_pMainFrame->Update();
  CallAfter([] {
    CToolkit::OpenInputMethods();
    UseToolkitCatalog();
  });
  return true;
}

// Our own texts are Chinese, so the toolkit's must be too (message box
// buttons, file choosers, print dialogs), whatever the user's locale: the
// zh_CN locale for GTK's texts here, wx's catalog for its own with the
// dialogs. Where the system lacks that locale, wx's texts are still Chinese
// and GTK's stay English.
void CVelkorApp::UseChineseTexts() {
  if (m_pLocale) return;
  wxLogNull quiet;  // a missing locale is no reason to bother the user
  m_pLocale = std::make_unique<wxLocale>();
  m_pLocale->Init(wxLANGUAGE_CHINESE_SIMPLIFIED, wxLOCALE_DONT_LOAD_DEFAULT);
}

// The toolbar strip and the start-up picture are PNG files.
void CVelkorApp::LoadPictureHandlers() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

void CVelkorApp::UseToolkitCatalog() {
  static bool added = false;
  if (added) return;
  added = true;
  if (wxTranslations* translations = wxTranslations::Get()) {
    wxLogNull quiet;
    translations->AddStdCatalog();
  }
}

wxXmlResource& CVelkorApp::Dialogs() {
  static bool loaded = false;
  wxXmlResource& resources = *wxXmlResource::Get();
  if (loaded) return resources;
  loaded = true;
  UseToolkitCatalog();
  resources.InitAllHandlers();
  // The dialogs, one resource file per group of them.
  for (const char* name : {"VelkorPC.xrc", "ControllerLink.xrc", "Registers.xrc"}) {
    const wxString dialogs = ResourcePath(name);
    if (!dialogs.empty()) resources.Load(dialogs);
  }
  return resources;
}

wxString CVelkorApp::ResourcePath(const wxString& name) {
  // <prefix>/bin/VelkorPC finds <prefix>/share/velkorpc one folder up; a
  // program or test in the build tree finds <build>/share/velkorpc a few up.
  constexpr int FOLDERS_UP = 4;
  wxFileName folder(wxStandardPaths::Get().GetExecutablePath());
  for (int up = 0; up < FOLDERS_UP && folder.GetDirCount() > 0; ++up) {
    folder.RemoveLastDir();
    const wxFileName candidate(folder.GetPath() + "/share/velkorpc/" + name);
    if (candidate.FileExists()) return candidate.GetFullPath();
  }
  return wxEmptyString;
}

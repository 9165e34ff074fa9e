#include "ui/CVelkorApp.h"

#include <cstdlib>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/xrc/xmlres.h>

#include "ui/CMainFrame.h"
#include "ui/CSplashWnd.h"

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

}  // namespace

CVelkorApp& TheApp() { return *static_cast<CVelkorApp*>(wxTheApp); }

CVelkorApp::CVelkorApp() {
  SetAppName("VelkorPC");
  // Nothing here draws with OpenGL, yet GDK would load the GL driver at
  // start (with a software driver some 40 MB of resident memory). Set before
  // GTK starts; a user's own setting wins.
  ::setenv("GDK_GL", "disable", 0);
}

CVelkorApp::~CVelkorApp() = default;

bool CVelkorApp::OnInit() {
  // No wxApp::OnInit: its parser would refuse the shell's switches.
  wxArrayString arguments;
  for (int i = 1; i < argc; ++i) arguments.Add(argv[i]);
  return Start(arguments);
}

int CVelkorApp::FilterEvent(wxEvent& event) {
  return CSplashWnd::FilterEvent(event) ? Event_Processed : Event_Skip;
}

bool CVelkorApp::Start(const wxArrayString& arguments) {
  bool showSplash = true;
  wxString fileName;
  for (const wxString& argument : arguments) {
    if (IsEmbeddingSwitch(argument)) {
      showSplash = false;
    } else if (fileName.empty() && !argument.StartsWith("-")) {
      fileName = argument;
    }
  }
  CSplashWnd::EnableSplash(showSplash);
  UseChineseTexts();
  LoadResources();

  m_pMainFrame = new CMainFrame();
  const bool started = fileName.empty() ? m_pMainFrame->NewDocument()
                                        : m_pMainFrame->OpenDocumentFile(fileName);
  if (!started) {
    m_pMainFrame->Destroy();
    m_pMainFrame = nullptr;
    return false;
  }
  SetTopWindow(m_pMainFrame);
  m_pMainFrame->CentreOnceManaged();
  m_pMainFrame->Show();
  // Shown after it, the frame would cover the picture where no window
  // manager keeps an owned window above its owner.
  if (CSplashWnd* splash = CSplashWnd::Current()) splash->Raise();
  m_pMainFrame->Update();
  return true;
}

// Our own texts are Chinese, so the toolkit's must be too (message box
// buttons, file choosers, print dialogs), whatever the user's locale: wx's
// catalog for its own texts, and the zh_CN locale for GTK's. Where the system
// lacks that locale, wx's texts are still Chinese and GTK's stay English.
void CVelkorApp::UseChineseTexts() {
  if (m_pLocale) return;
  wxLogNull quiet;  // a missing locale is no reason to bother the user
  m_pLocale = std::make_unique<wxLocale>();
  m_pLocale->Init(wxLANGUAGE_CHINESE_SIMPLIFIED, wxLOCALE_LOAD_DEFAULT);
}

void CVelkorApp::LoadResources() {
  if (m_bResourcesLoaded) return;
  m_bResourcesLoaded = true;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxXmlResource::Get()->InitAllHandlers();
  // The dialogs, one resource file per group of them.
  for (const char* name : {"VelkorPC.xrc", "ControllerLink.xrc", "Registers.xrc"}) {
    const wxString dialogs = ResourcePath(name);
    if (!dialogs.empty()) wxXmlResource::Get()->Load(dialogs);
  }
}

wxString CVelkorApp::ResourcePath(const wxString& name) {
  const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
  const wxString candidates[] = {
      program.GetPath() + "/../share/velkorpc/" + name,
      wxString::FromUTF8(VELKOR_RES_DIR) + "/" + name,
  };
  for (const wxString& candidate : candidates) {
    if (wxFileName::FileExists(candidate)) {
      wxFileName found(candidate);
      found.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
      return found.GetFullPath();
    }
  }
  return wxEmptyString;
}

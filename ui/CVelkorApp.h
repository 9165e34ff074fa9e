#pragma once
// The application object: starts the program from its command line and
// offers every event to the start-up picture first.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/cmndata.h>

class CMainFrame;
class wxXmlResource;
class CSingleInstance;

// What the command line asks for.
struct StartOptions {
  bool showSplash = true;  // off with the embedding or automation switch
  bool help = false;       // --help: print Usage() and end
  wxString fileName;       // the program file to open; empty for a new one
  // --port COMn=DEVICE: a port name and the device it leads to for this run.
  std::vector<std::pair<std::string, std::string>> ports;
  std::string error;  // why the arguments are wrong; empty when they are right
};
class wxLocale;

class CVelkorApp : public wxApp {
 public:
  CVelkorApp();
  ~CVelkorApp() override;

  bool OnInit() override;
  int OnRun() override;
  int FilterEvent(wxEvent& event) override;

  // Reads the arguments after the program name: --port COMn=DEVICE (also
  // --port=COMn=DEVICE), --help, the shell's embedding switches, and the
  // first other argument as the file to open.
  static StartOptions ParseArguments(const std::vector<std::string>& arguments);
  // The text of --help.
  static const char* Usage();
  // The arguments after the program name as the system gave them, bytes
  // that need not be valid in any locale (a file name in GBK): kept by
  // main() before the toolkit converts them, so a file name comes through
  // whole.
  static void KeepArgumentBytes(std::vector<std::string> arguments);

  // The start-up sequence for the arguments after the program name: the
  // embedding or automation switch turns the start-up picture off, a file
  // name is opened, otherwise a new document starts. False when the main
  // frame could not be made or the named file could not be opened; the frame
  // is then gone.
  bool Start(const wxArrayString& arguments);

  // A file another start handed over: brings the frame forward and opens it
  // as File Open does, save prompt first; an empty path only brings the
  // frame forward.
  void OpenHandedFile(const wxString& path);

  CMainFrame* GetMainFrame() const { return m_pMainFrame; }
  // The page and printer settings of this run, made on first use: wx sets
  // up GTK's printing only after the application object exists, and print
  // data made before that is of a kind GTK's print dialogs cannot read.
  wxPrintData& GetPrintData();

  // Full path of a file of res/: beside an installed program
  // (<prefix>/share/velkorpc), else in the build tree's copy
  // (<build>/share/velkorpc). Empty when neither has it.
  static wxString ResourcePath(const wxString& name);

  // wx's own texts in Chinese (its stock button labels, its message boxes,
  // its generic dialogs): its catalog, added once the main window is drawn
  // or at the first dialog, whichever comes first. The window does not wait
  // for it, and a message box can come without any dialog.
  static void UseToolkitCatalog();
  // The dialog templates, with the catalog above. Read at the first dialog
  // that needs them: a run without a dialog never holds them.
  static wxXmlResource& Dialogs();

 private:
  // The arguments after the program name as bytes, less the toolkit's own
  // options.
  std::vector<std::string> ArgumentsLeft() const;
  void LoadPictureHandlers();
  void UseChineseTexts();

  CMainFrame* m_pMainFrame = nullptr;
  std::unique_ptr<wxPrintData> m_pPrintData;
  std::unique_ptr<wxLocale> m_pLocale;
  std::unique_ptr<CSingleInstance> m_pInstance;
  bool m_bHandedOver = false;  // another VelkorPC took our file: end at once
};

// The one application object, as the frame and the view reach it.
CVelkorApp& TheApp();

#pragma once
// The application object: starts the program from its command line and
// offers every event to the start-up picture first.

#include <memory>

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/cmndata.h>

class CMainFrame;
class wxLocale;

class CVelkorApp : public wxApp {
 public:
  CVelkorApp();
  ~CVelkorApp() override;

  bool OnInit() override;
  int FilterEvent(wxEvent& event) override;

  // The start-up sequence for the arguments after the program name: the
  // embedding or automation switch turns the start-up picture off, a file
  // name is opened, otherwise a new document starts. False when the main
  // frame could not be made or the named file could not be opened; the frame
  // is then gone.
  bool Start(const wxArrayString& arguments);

  CMainFrame* GetMainFrame() const { return m_pMainFrame; }
  wxPrintData& GetPrintData() { return m_printData; }

  // Full path of a file of res/: beside an installed program
  // (<prefix>/share/velkorpc), else in the source tree it was built from.
  // Empty when neither has it.
  static wxString ResourcePath(const wxString& name);

 private:
  void LoadResources();
  void UseChineseTexts();

  CMainFrame* m_pMainFrame = nullptr;
  wxPrintData m_printData;
  std::unique_ptr<wxLocale> m_pLocale;
  bool m_bResourcesLoaded = false;
};

// The one application object, as the frame and the view reach it.
CVelkorApp& TheApp();

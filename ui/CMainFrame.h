#pragma once
// The main frame: menu, toolbar, status bar and the editor view, and the
// document handling of the one program document (new, open, save, save as,
// recent files, the save prompt on close).

#include <memory>
#include <vector>

#include <wx/filehistory.h>
#include <wx/frame.h>

class CVelkorDoc;
class CVelkorView;
class wxFileDialog;
class wxMenu;

class CMainFrame : public wxFrame {
 public:
  static constexpr const char* DOCUMENT_FILTER = "VelkorPC文件 (*.qzc)|*.qzc|所有文件(*.*)|*.*";
  static constexpr int LINE_NUMBER_PANE_WIDTH = 80;

  CMainFrame();
  ~CMainFrame() override;

  // Empties the editor for a new, untitled document, after the save prompt.
  // False when the user cancelled the prompt.
  bool NewDocument();
  // A window manager places a new frame where it sees room, which with the
  // start-up picture up is a corner: asks for the centre again once the
  // manager has mapped the frame. Call before showing it.
  void CentreOnceManaged();
  void MoveToCentre();
  // Gives the frame's window its full size before it first shows. wx would
  // create it 2 x 1 pixels while it waits to learn the manager's frame, and
  // the manager hands that sliver back as the frame's first size: GTK lays
  // out the toolbar and scroll bars in it and reports negative sizes. Call
  // before showing it.
  void SizeBeforeShown();
  // Opens `path` in the editor, after the save prompt. False when the user
  // cancelled or the file could not be opened (the user has been told why,
  // and the editor holds what it held).
  bool OpenDocumentFile(const wxString& path);

  // Caption "<title> - VelkorPC".
  void UpdateTitle();
  // Puts `path` first in the recent-file list, shown in the File menu and
  // written to the configuration file at once.
  void AddToRecentFileList(const wxString& path);
  // The recent-file list, the most recent first.
  std::vector<wxString> GetRecentFiles() const;

  CVelkorDoc* GetDocument() const { return m_pDocument.get(); }
  CVelkorView* GetView() const { return m_pView; }
  // The program choosers (打开, 另存为) open in the folder of the program
  // last opened or saved through them, in this run or an earlier one.
  void StartInProgramFolder(wxFileDialog& chooser) const;
  void RememberProgramFile(const wxString& path);

 protected:
  // Commands go to the view first, as the active view of the frame.
  bool TryBefore(wxEvent& event) override;

 private:
  void CreateMenuBar();
  void CreateToolBarFromStrip();
  void CreateStatusPanes();
  void SetAccelerators();
  void LoadRecentFileList();
  void SaveRecentFileList();
  void RebuildRecentFileMenu();
  void BindCommands();

  void OnFileNew(wxCommandEvent& event);
  void OnFileOpen(wxCommandEvent& event);
  void OnFileSave(wxCommandEvent& event);
  void OnFileSaveAs(wxCommandEvent& event);
  void OnFilePrintSetup(wxCommandEvent& event);
  void OnRecentFile(wxCommandEvent& event);
  void OnAppAbout(wxCommandEvent& event);
  void OnToggleBar(wxCommandEvent& event);
  void OnUpdateToggleBar(wxUpdateUIEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void OnIdle(wxIdleEvent& event);

  std::unique_ptr<CVelkorDoc> m_pDocument;
  CVelkorView* m_pView = nullptr;
  wxMenu* m_pFileMenu = nullptr;
  // The list only: its menu entries sit in the middle of the File menu,
  // where wxFileHistory's own (appended at the menu's end) would not. The
  // base class, because GTK's wxFileHistory also hands every file to the
  // desktop's recently-used list, a file of the user's we have no business
  // writing.
  wxFileHistoryBase m_recentFiles;
};

#pragma once
// The editor view: a programmer's editor (wx's styled text control) that
// holds the program text and shows it as the compiler sees it, and the hub
// from which the tool and controller commands open their dialogs. It owns
// those dialogs, the controller session and the 500 ms timer that ticks it,
// and shows the caret's row in the status bar.

#include <cstdint>
#include <string>

#include <wx/stc/stc.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "common/Sinks.h"
#include "editor/TextLimit.h"
#include "editor/WorkflowSettings.h"
#include "ui/CClipboardState.h"
#include "ui/CEditorSearch.h"
#include "ui/CInstructionHelpDlg.h"
#include "ui/CMessageDlg.h"
#include "ui/CProgramAnnotator.h"
#include "ui/CTranslateDlg.h"
// The controller link.
#include "link/ControllerSession.h"
#include "sim/SimSerialDevice.h"
#include "ui/CDownByteDlg.h"
#include "ui/CDownParDlg.h"
#include "ui/CDownProDlg.h"
#include "ui/CSetSeriesDlg.h"
// Register settings, display characters, cut file.
#include "ui/CLoadCutDlg.h"
#include "ui/CSetByteDlg.h"
#include "ui/CSetParDlg.h"

class CVelkorDoc;

class CVelkorView : public wxStyledTextCtrl, public velkor::IMessageSink {
 public:
  static constexpr int LINK_TIMER_ID = 1;
  static constexpr int LINK_TIMER_MILLISECONDS = 500;

  CVelkorView(wxWindow* parent, CVelkorDoc* document);
  ~CVelkorView() override;

  // After every New and Open and once at start: the update step, then
  // "行号： 1" in the status bar.
  void OnInitialUpdate();
  // The link timer (re)started and the connection flag cleared: a new text
  // means the user connects again.
  void OnUpdate();

  // The text as UTF-8 with LF line breaks, and back; setting it leaves the
  // text unmodified, with nothing to undo and the caret at the start.
  std::string GetEditorText();
  void SetEditorText(const std::string& text);

  // The display row of the caret, 1-based, counted over wrapped rows.
  int CaretRow();
  // Writes "行号： %d" for the caret's row into the status bar.
  void RefreshLineNumber();

  // As a text control has them: the caret moves without a selection; the
  // text scrolls to show a place without moving the caret.
  void SetInsertionPoint(long pos) override;
  void ShowPosition(long pos) override;

  // Changed since the last save (or load). MarkDirty makes it so until then.
  bool IsModified() const override;
  void MarkDirty() override;
  void DiscardEdits() override;

  // The font the editor shows the program in, and the one it starts with.
  void SetEditorFont(const wxFont& font);
  static wxFont DefaultEditorFont();

  // A message box with the program's title; the info window's history keeps
  // the text.
  void ShowMessage(const std::string& text) override;
  void NoteDetail(const std::string& text) override;
  // The reason goes below the message in the box, which stays as it is.
  void ShowMessageWithReason(const std::string& text, const std::string& reason) override;
  // Writes `text` into the status bar's message pane.
  void ShowStatus(const wxString& text);

  bool IsLinkTimerRunning() const { return m_timer.IsRunning(); }
  CProgramAnnotator& Annotator() { return m_annotator; }
  CEditorSearch& Search() { return m_search; }
  CInstructionHelpDlg* InstructionHelp() const { return m_pInstructionHelp.get(); }

  // What is remembered from one start to the next: targets, files offered,
  // numbers. Read when the view is made, written at each change.
  velkor::WorkflowSettings m_settings = velkor::ReadWorkflowSettings();
  CMessageDlg m_dlgMessage;
  CTranslateDlg m_dlgTranslate;
  // Register settings, display characters, cut file: register settings has
  // its menu item; the cut file's stays greyed, the characters have none.
  CLoadCutDlg m_dlgLoadCut;
  CSetParDlg m_dlgSetPar;
  CSetByteDlg m_dlgSetByte;

  // The controller link: the session owns the port, its settings, the
  // handshake and the running download, and says which commands are
  // possible; the view hands the commands on. Declared first so that it
  // outlives the dialogs that use it. The port "sim" opens the simulated
  // controller built into the program.
  velkor::CControllerSession m_session{*this, velkor::sim::MakeSerialDeviceWithSimulator()};
  CDownByteDlg m_dlgDownByte{*this};
  CDownParDlg m_dlgDownPar{*this};
  CDownProDlg m_dlgDownPro{*this};
  CSetSeriesDlg m_dlgSetSeries{m_session};

 private:
  void SetUpEditor();
  // The controller link's commands and its timer.
  void BindLinkCommands();
  void OnLinkTimer(wxTimerEvent& event);
  void OnSetSeries(wxCommandEvent& event);
  void OnConnect(wxCommandEvent& event);
  void OnDownload(wxCommandEvent& event);
  void OnDisconnect(wxCommandEvent& event);
  // The connect command; true when the handshake is under way.
  bool Connect();
  // Esc while the handshake waits: the port closes, the link is idle.
  void GiveUpConnect();
  // Runs `dialog` with what was used last offered in it; on success the
  // status bar and the history say what arrived.
  void RunDownload(CDownloadDlg& dialog, bool startAtOnce);
  // Compile to the proposed target and, when that succeeds, download the
  // object file as the program number last used (connecting first if need be).
  void OnTranslateAndDownload(wxCommandEvent& event);
  // The editor text as the compiler takes it; false, with the message shown,
  // when it holds a character GBK cannot store.
  bool SourceForCompile(std::string* source);
  // The target the compile proposes: beside the program's file, or the one
  // chosen for it; for a program without a file, the one chosen in this run.
  wxString ProposedTarget() const;
  // For the status bar and the history: "COM1".
  std::string PortName() const { return m_session.PortText(); }

  void BindCommands();
  void BindEditCommands();
  void OnTranslate(wxCommandEvent& event);
  void OnMessage(wxCommandEvent& event);
  // Register settings, display characters, cut file.
  void OnSetPar(wxCommandEvent& event);
  void OnSetByte(wxCommandEvent& event);
  void OnLoadCut(wxCommandEvent& event);
  void OnFilePrint(wxCommandEvent& event);
  void OnFilePrintPreview(wxCommandEvent& event);
  void OnChooseFont(wxCommandEvent& event);
  void OnInstructionHelp(wxCommandEvent& event);
  void OnGotoLine(wxCommandEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnModified(wxStyledTextEvent& event);
  void OnSavePoint(wxStyledTextEvent& event);
  void OnCharAdded(wxStyledTextEvent& event);
  void OnUpdateUi(wxStyledTextEvent& event);

  // Puts the caret on `line` (0-based) of the file and shows it.
  void GoToFileLine(int line);
  void SetLineNumberText(int row);
  void ShowFaultyLine();
  // Ctrl+Space: the mnemonics and the program's labels that start with the
  // word before the caret.
  void ShowCompletions();
  // The operands of the mnemonic the caret stands after, while it is typed.
  void ShowOperandTip();

  CVelkorDoc* m_pDocument;
  wxTimer m_timer;
  int m_nConnectTicks = 0;  // link ticks since the connect command, while the handshake waits
  bool m_bDownloadWhenConnected = false;  // compile and download waits for the handshake
  int m_nShownRow = 0;  // the row the status bar shows, so an unchanged one is not repainted
  bool m_bMarkedDirty = false;
  bool m_bNewText = false;  // SetEditorText is putting a whole text in
  velkor::TextLimit m_limit;
  CClipboardState m_clipboard;
  CProgramAnnotator m_annotator{*this, [this](const wxString& text) { ShowStatus(text); }};
  CEditorSearch m_search{*this, [this](const wxString& text) { ShowStatus(text); }};
  wxWeakRef<CInstructionHelpDlg> m_pInstructionHelp;  // while its window is open
};

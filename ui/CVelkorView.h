#pragma once
// The editor view: a multi-line edit control that holds the program text, and
// the hub from which the tool and controller commands open their dialogs. It
// owns those dialogs, the controller session and the 500 ms timer that ticks
// it, and shows the caret's row in the status bar.

#include <cstdint>
#include <string>

#include <wx/textctrl.h>
#include <wx/timer.h>

#include "common/Sinks.h"
#include "editor/EditorModel.h"
#include "ui/CClipboardState.h"
#include "ui/CEditorBuffer.h"
#include "ui/CMessageDlg.h"
#include "ui/CTranslateDlg.h"
// The controller link.
#include "link/ControllerSession.h"
#include "ui/CDownByteDlg.h"
#include "ui/CDownParDlg.h"
#include "ui/CDownProDlg.h"
#include "ui/CSetSeriesDlg.h"
// Register settings, display characters, cut file.
#include "ui/CLoadCutDlg.h"
#include "ui/CSetByteDlg.h"
#include "ui/CSetParDlg.h"

class CVelkorDoc;

class CVelkorView : public wxTextCtrl, public velkor::IMessageSink {
 public:
  static constexpr int LINK_TIMER_ID = 1;
  static constexpr int LINK_TIMER_MILLISECONDS = 500;

  CVelkorView(wxWindow* parent, CVelkorDoc* document);

  // After every New and Open and once at start: the update step, then
  // "行号： 1" in the status bar.
  void OnInitialUpdate();
  // The link timer (re)started and the connection flag cleared: a new text
  // means the user connects again.
  void OnUpdate();

  // The text as UTF-8 with LF line breaks, and back; setting it leaves the
  // text unmodified with the caret at the start.
  std::string GetEditorText() const;
  void SetEditorText(const std::string& text);

  // The display row of the caret, 1-based, counted over wrapped rows.
  int CaretRow() const;
  // Writes "行号： %d" for the caret's row into the status bar.
  void RefreshLineNumber();

  // A message box with the program's title; the info window keeps the text.
  void ShowMessage(const std::string& text) override;
  void NoteDetail(const std::string& text) override;
  // The reason goes below the message in the box, which stays as it is.
  void ShowMessageWithReason(const std::string& text, const std::string& reason) override;

  bool IsLinkTimerRunning() const { return m_timer.IsRunning(); }

  CMessageDlg m_dlgMessage;
  CTranslateDlg m_dlgTranslate;
  // Register settings, display characters, cut file: opened only by their
  // command ids (their menu items stay greyed, the characters have none).
  CLoadCutDlg m_dlgLoadCut;
  CSetParDlg m_dlgSetPar;
  CSetByteDlg m_dlgSetByte;

  // The controller link: the session owns the port, its settings, the
  // handshake and the running download, and says which commands are
  // possible; the view hands the commands on. Declared first so that it
  // outlives the dialogs that use it.
  velkor::CControllerSession m_session{*this};
  CDownByteDlg m_dlgDownByte{*this};
  CDownParDlg m_dlgDownPar{*this};
  CDownProDlg m_dlgDownPro{*this};
  CSetSeriesDlg m_dlgSetSeries{m_session};

 private:
  // The controller link's commands and its timer.
  void BindLinkCommands();
  void OnLinkTimer(wxTimerEvent& event);
  void OnSetSeries(wxCommandEvent& event);
  void OnConnect(wxCommandEvent& event);
  void OnDownload(wxCommandEvent& event);
  void OnDisconnect(wxCommandEvent& event);

  void BindCommands();
  void OnTranslate(wxCommandEvent& event);
  void OnMessage(wxCommandEvent& event);
  // Register settings, display characters, cut file.
  void OnSetPar(wxCommandEvent& event);
  void OnSetByte(wxCommandEvent& event);
  void OnLoadCut(wxCommandEvent& event);
  void OnFilePrint(wxCommandEvent& event);
  void OnFilePrintPreview(wxCommandEvent& event);
  void OnEditCommand(wxCommandEvent& event);
  void OnUpdateEditCommand(wxUpdateUIEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnPaste(wxClipboardTextEvent& event);
  void OnCut(wxClipboardTextEvent& event);
  void OnCopy(wxClipboardTextEvent& event);
  void OnTextChanged(wxCommandEvent& event);
  void OnSize(wxSizeEvent& event);

  void SetLineNumberText(int row);
  // Writes `text` into the status bar's message pane.
  void ShowStatus(const char* text);
  void ShowFaultyLine();
  void PasteWithinLimit();
  void UndoLastEdit();

  CVelkorDoc* m_pDocument;
  wxTimer m_timer;
  std::string m_strLastMessage;
  // The text limit and undo: the rules live in the model, which hears of
  // every change of the text through the buffer.
  CEditorBuffer m_buffer{*this};
  velkor::EditorModel m_model{m_buffer};
  CClipboardState m_clipboard;
};

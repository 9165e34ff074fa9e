#include "ui/CVelkorView.h"

#include <gtk/gtk.h>

#include <string_view>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "editor/EditorText.h"
#include "common/Messages.h"
#include "compiler/Translate.h"
#include "ui/CVelkorApp.h"
#include "ui/CVelkorDoc.h"
#include "ui/CVelkorPrintout.h"
#include "ui/Resource.h"

using namespace velkor::ui;

namespace {

const char* const LINE_NUMBER_FORMAT = "行号： %d";
const char* const MSG_COMPILE_NOT_GBK = "第 %d 行含有GBK编码无法保存的字符，无法编译。";

// What the status bar says about the controller link.
const char* const STATUS_CONNECTED = "控制器已连接";
const char* const STATUS_DISCONNECTED = "控制器连接已断开";
const char* const STATUS_NO_ANSWER = "控制器没有应答";
const char* const STATUS_CONNECTION_LOST = "控制器没有应答，连接已断开";

struct DownloadStatus {
  int id;
  const char* done;
};
const DownloadStatus DOWNLOAD_STATUSES[] = {
    {ID_DOWN_PRO, "程序下载完成"},
    {ID_DOWN_PAR, "参数下载完成"},
    {ID_DOWN_BYTE, "液晶画面下载完成"},
};

std::wstring_view WideView(const wxString& text) { return {text.wc_str(), text.length()}; }

// The room a text editor leaves between its window's edge and the text.
constexpr int TEXT_MARGIN_PIXELS = 4;

// The multi-line control is a scrolled window around a GtkTextView.
GtkTextView* TextViewOf(const wxTextCtrl* control) {
  GtkWidget* scrolled = const_cast<wxTextCtrl*>(control)->GetHandle();
  GtkWidget* child = GTK_IS_BIN(scrolled) ? gtk_bin_get_child(GTK_BIN(scrolled)) : nullptr;
  return child != nullptr && GTK_IS_TEXT_VIEW(child) ? GTK_TEXT_VIEW(child) : nullptr;
}

// Whether the edit control will act on this key when its character comes,
// after the key-down: typing, Enter, Tab, Backspace. Other keys (arrows,
// Page Up/Down, Home, End, Delete) act on the key-down itself.
bool ActsOnCharacter(const wxKeyEvent& event) {
  if (event.ControlDown() || event.AltDown()) return false;
  const wxChar unicode = event.GetUnicodeKey();
  return unicode != WXK_NONE && unicode != WXK_DELETE;
}

// Keys that move the caret (with Shift, the selection): they end a run of
// typing or erasing.
bool MovesCaret(int keyCode) {
  switch (keyCode) {
    case WXK_LEFT: case WXK_RIGHT: case WXK_UP: case WXK_DOWN:
    case WXK_HOME: case WXK_END: case WXK_PAGEUP: case WXK_PAGEDOWN:
    case WXK_NUMPAD_LEFT: case WXK_NUMPAD_RIGHT: case WXK_NUMPAD_UP: case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_HOME: case WXK_NUMPAD_END: case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN:
      return true;
  }
  return false;
}

// What a key does to the text as the editor's rules see it. Backspace and
// Delete erase; Alt+Backspace is Undo and Shift+Delete is Cut.
velkor::EditorKey EditorKeyOf(const wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (MovesCaret(key)) return velkor::KEY_MOVES_CARET;
  if (event.AltDown()) return velkor::KEY_OTHER;
  if (key == WXK_BACK) return velkor::KEY_BACKSPACE;
  if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE) && !event.ShiftDown()) return velkor::KEY_DELETE;
  return velkor::KEY_OTHER;
}

}  // namespace

CVelkorView::CVelkorView(wxWindow* parent, CVelkorDoc* document)
    : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_BESTWRAP | wxTE_NOHIDESEL | wxTE_PROCESS_TAB | wxVSCROLL |
                     wxBORDER_NONE),
      m_pDocument(document),
      m_timer(this, LINK_TIMER_ID) {
  BindCommands();
  BindLinkCommands();
  Bind(wxEVT_KEY_DOWN, &CVelkorView::OnKeyDown, this);
  Bind(wxEVT_LEFT_DOWN, &CVelkorView::OnLeftDown, this);
  Bind(wxEVT_CHAR, &CVelkorView::OnChar, this);
  Bind(wxEVT_TEXT_PASTE, &CVelkorView::OnPaste, this);
  Bind(wxEVT_TEXT_CUT, &CVelkorView::OnCut, this);
  Bind(wxEVT_TEXT_COPY, &CVelkorView::OnCopy, this);
  Bind(wxEVT_TEXT, &CVelkorView::OnTextChanged, this);
  m_buffer.ReportChangesTo(&m_model);
  if (GtkTextView* view = TextViewOf(this)) {
    gtk_text_view_set_left_margin(view, TEXT_MARGIN_PIXELS);
    gtk_text_view_set_right_margin(view, TEXT_MARGIN_PIXELS);
  }
  Bind(wxEVT_SIZE, &CVelkorView::OnSize, this);
}

// Under a window manager the frame opens at a sliver of its size and then
// grows; the text scrolled to show the caret in the sliver would stay
// scrolled by a row. A caret at the start keeps the first line in view.
void CVelkorView::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (GetInsertionPoint() != 0) return;
  CallAfter([this] {
    if (GetInsertionPoint() != 0) return;
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(GetHandle()));
    gtk_adjustment_set_value(vertical, gtk_adjustment_get_lower(vertical));
  });
}

void CVelkorView::BindCommands() {
  Bind(wxEVT_MENU, &CVelkorView::OnTranslate, this, ID_TRANSLATE);
  Bind(wxEVT_MENU, &CVelkorView::OnMessage, this, ID_MESSAGE);
  // Register settings, display characters, cut file.
  Bind(wxEVT_MENU, &CVelkorView::OnSetPar, this, ID_SET_PAR);
  Bind(wxEVT_MENU, &CVelkorView::OnSetByte, this, ID_SET_BYTE);
  Bind(wxEVT_MENU, &CVelkorView::OnLoadCut, this, ID_LOAD_CUT);
  Bind(wxEVT_MENU, &CVelkorView::OnFilePrint, this, ID_FILE_PRINT);
  Bind(wxEVT_MENU, &CVelkorView::OnFilePrint, this, ID_FILE_PRINT_DIRECT);
  Bind(wxEVT_MENU, &CVelkorView::OnFilePrintPreview, this, ID_FILE_PRINT_PREVIEW);
  for (int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
    Bind(wxEVT_MENU, &CVelkorView::OnEditCommand, this, id);
    Bind(wxEVT_UPDATE_UI, &CVelkorView::OnUpdateEditCommand, this, id);
  }
  // The enabling rules of the link commands; the commands themselves are
  // served by the link dialogs.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_session.CanConnect()); }, ID_CONNECT);
  for (int id : {ID_DOWN_PRO, ID_DOWN_PAR, ID_DOWN_BYTE}) {
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_session.CanDownload()); }, id);
  }
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_session.CanDisconnect()); }, ID_DISCONNECT);
  for (int id : {ID_SET_PAR, ID_LOAD_CUT}) {
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);
  }
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!m_dlgMessage.m_bOpen); },
       ID_MESSAGE);
}

void CVelkorView::OnInitialUpdate() {
  OnUpdate();
  SetLineNumberText(1);
}

void CVelkorView::OnUpdate() {
  m_timer.Start(LINK_TIMER_MILLISECONDS);
  m_session.NewDocument();
}

std::string CVelkorView::GetEditorText() const { return GetValue().utf8_string(); }

void CVelkorView::SetEditorText(const std::string& text) {
  const wxString value = wxString::FromUTF8(text);
  // A whole new text: counted once here rather than change by change.
  m_buffer.SetMuted(true);
  ChangeValue(value);
  m_buffer.SetMuted(false);
  m_model.Reset(velkor::DiskLength(WideView(value)));
  SetModified(false);
  SetInsertionPoint(0);
  ShowPosition(0);
}

int CVelkorView::CaretRow() const {
  // Rows are counted in the text view's own coordinates, which do not move
  // when it scrolls, and measured by the height of its first row.
  GtkTextView* view = TextViewOf(this);
  if (view == nullptr) return 1;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
  GtkTextIter caret, start;
  gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
  gtk_text_buffer_get_start_iter(buffer, &start);
  GdkRectangle caretRect, firstRect;
  gtk_text_view_get_iter_location(view, &caret, &caretRect);
  gtk_text_view_get_iter_location(view, &start, &firstRect);
  if (firstRect.height <= 0) return 1;
  return (caretRect.y - firstRect.y) / firstRect.height + 1;
}

void CVelkorView::RefreshLineNumber() { SetLineNumberText(CaretRow()); }

void CVelkorView::SetLineNumberText(int row) {
  auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
  if (frame == nullptr || frame->GetStatusBar() == nullptr) return;
  frame->SetStatusText(U8(velkor::FillMessage(LINE_NUMBER_FORMAT, {std::to_string(row)})), PANE_LINE_NUMBER);
  frame->GetStatusBar()->Update();
}

void CVelkorView::ShowMessage(const std::string& text) {
  m_strLastMessage = text;
  m_dlgMessage.SetInfo(U8(text));
  wxMessageBox(U8(text), U8(APP_TITLE), wxOK, wxGetTopLevelParent(this));
}

// The reason goes below the message, which stays as it is.
void CVelkorView::ShowMessageWithReason(const std::string& text, const std::string& reason) {
  m_strLastMessage = text;
  m_dlgMessage.SetInfo(U8(text + " " + reason));
  wxMessageDialog box(wxGetTopLevelParent(this), U8(text), U8(APP_TITLE), wxOK);
  box.SetExtendedMessage(U8(reason));
  box.ShowModal();
}

void CVelkorView::ShowStatus(const char* text) {
  auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
  if (frame != nullptr && frame->GetStatusBar() != nullptr) frame->SetStatusText(U8(text), PANE_MESSAGE);
}

void CVelkorView::NoteDetail(const std::string& text) {
  m_dlgMessage.SetInfo(U8(m_strLastMessage.empty() ? text : m_strLastMessage + " " + text));
}

void CVelkorView::OnTranslate(wxCommandEvent&) {
  std::string source;
  const velkor::SaveOutcome outcome = velkor::ProgramFileBytes(GetEditorText(), &source);
  if (outcome.status != velkor::SAVE_OK) {
    ShowMessage(velkor::FillMessage(MSG_COMPILE_NOT_GBK, {std::to_string(outcome.line)}));
    return;
  }
  m_dlgTranslate.m_strSource = std::move(source);
  m_dlgTranslate.DoModal(wxGetTopLevelParent(this), *this);
  ShowFaultyLine();
}

// Program lines skip blank and comment lines, so the number in the compile's
// message is not the editor's line: the caret goes to the line that holds it.
void CVelkorView::ShowFaultyLine() {
  if (m_dlgTranslate.m_nFaultyLine <= 0) return;
  const int sourceLine = velkor::SourceLineOfProgramLine(m_dlgTranslate.m_strSource, m_dlgTranslate.m_nFaultyLine);
  if (sourceLine <= 0) return;
  const long position = XYToPosition(0, sourceLine - 1);
  if (position < 0) return;
  SetInsertionPoint(position);
  ShowPosition(position);
  SetFocus();
  m_model.CaretMoved();
  CallAfter(&CVelkorView::RefreshLineNumber);
}

void CVelkorView::OnMessage(wxCommandEvent&) { m_dlgMessage.Open(this); }

// Register settings, display characters, cut file: each runs modally and its
// result is of no further use.
void CVelkorView::OnSetPar(wxCommandEvent&) { m_dlgSetPar.DoModal(wxGetTopLevelParent(this), *this); }
void CVelkorView::OnSetByte(wxCommandEvent&) { m_dlgSetByte.DoModal(wxGetTopLevelParent(this), *this); }
void CVelkorView::OnLoadCut(wxCommandEvent&) { m_dlgLoadCut.DoModal(wxGetTopLevelParent(this)); }

void CVelkorView::OnFilePrint(wxCommandEvent& event) {
  wxPrintDialogData data(TheApp().GetPrintData());
  wxPrinter printer(&data);
  CVelkorPrintout printout(GetValue(), m_pDocument->GetTitle());
  if (printer.Print(wxGetTopLevelParent(this), &printout, event.GetId() == ID_FILE_PRINT)) {
    TheApp().GetPrintData() = printer.GetPrintDialogData().GetPrintData();
  }
}

void CVelkorView::OnFilePrintPreview(wxCommandEvent&) {
  wxPrintDialogData data(TheApp().GetPrintData());
  const wxString title = m_pDocument->GetTitle();
  auto* preview = new wxPrintPreview(new CVelkorPrintout(GetValue(), title),
                                     new CVelkorPrintout(GetValue(), title), &data);
  if (!preview->IsOk()) {
    delete preview;
    return;
  }
  auto* frame = new wxPreviewFrame(preview, wxGetTopLevelParent(this), U8("打印预览"));
  frame->Initialize();
  frame->Show();
}

void CVelkorView::OnEditCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case ID_EDIT_UNDO: UndoLastEdit(); break;
    case ID_EDIT_CUT: Cut(); break;
    case ID_EDIT_COPY: Copy(); break;
    case ID_EDIT_PASTE: PasteWithinLimit(); break;
  }
}

void CVelkorView::OnUpdateEditCommand(wxUpdateUIEvent& event) {
  switch (event.GetId()) {
    case ID_EDIT_UNDO: event.Enable(m_model.CanUndo()); break;
    case ID_EDIT_CUT: event.Enable(CanCut()); break;
    case ID_EDIT_COPY: event.Enable(CanCopy()); break;
    // Not CanPaste(): that asks the clipboard's owner on every idle update.
    case ID_EDIT_PASTE: event.Enable(IsEditable() && m_clipboard.HasText()); break;
  }
}

void CVelkorView::OnKeyDown(wxKeyEvent& event) {
  event.Skip();
  m_model.KeyDown(EditorKeyOf(event));
  // The row is read once the control has moved the caret for this key.
  // Keys that act only with their character have not moved it yet then, so
  // the pane keeps the row they were pressed on until the next key or click.
  if (ActsOnCharacter(event)) {
    RefreshLineNumber();
  } else {
    CallAfter(&CVelkorView::RefreshLineNumber);
  }
}

void CVelkorView::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  m_model.CaretMoved();
  CallAfter(&CVelkorView::RefreshLineNumber);
}

void CVelkorView::OnChar(wxKeyEvent& event) {
  const wxChar unicode = event.GetUnicodeKey();
  const bool inserts = unicode != WXK_NONE && !event.ControlDown() && !event.AltDown() &&
                       (unicode >= ' ' || unicode == WXK_RETURN || unicode == WXK_TAB) &&
                       unicode != WXK_DELETE;
  const wchar_t inserted = unicode == WXK_RETURN ? L'\n' : static_cast<wchar_t>(unicode);
  if (inserts && !m_model.Typing(inserted)) {
    wxBell();
    return;
  }
  event.Skip();
}

void CVelkorView::OnPaste(wxClipboardTextEvent&) { PasteWithinLimit(); }

void CVelkorView::OnCut(wxClipboardTextEvent& event) {
  // The control cuts on its own; only a selection makes it change the text.
  event.Skip();
  if (HasSelection()) m_clipboard.TextPut();
  m_model.BeforeCut();
}

void CVelkorView::OnCopy(wxClipboardTextEvent& event) {
  event.Skip();
  if (HasSelection()) m_clipboard.TextPut();
}

void CVelkorView::PasteWithinLimit() {
  wxString text;
  {
    wxClipboardLocker clipboard;
    if (!clipboard) return;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return;
    text = data.GetText();
  }
  text.Replace("\r\n", "\n");
  if (!m_model.Paste(WideView(text))) wxBell();
  // The user changed the text, even though it went in through the program.
  MarkDirty();
}

// Text that arrived by a way that bypassed the checks (a middle-click paste,
// a drop) loses what overflows the limit.
void CVelkorView::OnTextChanged(wxCommandEvent& event) {
  event.Skip();
  if (m_model.TrimOverflow()) wxBell();
}

void CVelkorView::UndoLastEdit() {
  if (!m_model.CanUndo()) return;
  m_model.Undo();
  long from = 0, to = 0;
  GetSelection(&from, &to);
  ShowPosition(to);
  // Undoing is a change of the text like any other: the save prompt offers it.
  MarkDirty();
}

// The controller link ------------------------------------------------------

void CVelkorView::BindLinkCommands() {
  Bind(wxEVT_TIMER, &CVelkorView::OnLinkTimer, this, LINK_TIMER_ID);
  Bind(wxEVT_MENU, &CVelkorView::OnSetSeries, this, ID_SET_SERIES);
  Bind(wxEVT_MENU, &CVelkorView::OnConnect, this, ID_CONNECT);
  for (int id : {ID_DOWN_PRO, ID_DOWN_PAR, ID_DOWN_BYTE}) Bind(wxEVT_MENU, &CVelkorView::OnDownload, this, id);
  Bind(wxEVT_MENU, &CVelkorView::OnDisconnect, this, ID_DISCONNECT);
}

// Also while a download dialog runs: the session leaves a running download
// alone.
void CVelkorView::OnLinkTimer(wxTimerEvent&) {
  switch (m_session.Tick()) {
    case velkor::LinkChange::ANSWERED: ShowStatus(STATUS_CONNECTED); break;
    case velkor::LinkChange::LOST: ShowStatus(STATUS_CONNECTION_LOST); break;  // a download found the controller silent
    case velkor::LinkChange::NO_ANSWER: ShowStatus(STATUS_NO_ANSWER); break;
    case velkor::LinkChange::NONE: break;
  }
}

void CVelkorView::OnSetSeries(wxCommandEvent&) { m_dlgSetSeries.DoModal(wxGetTopLevelParent(this)); }

void CVelkorView::OnConnect(wxCommandEvent&) { m_session.Connect(); }

void CVelkorView::OnDownload(wxCommandEvent& event) {
  CDownloadDlg* dialog = event.GetId() == ID_DOWN_PRO   ? static_cast<CDownloadDlg*>(&m_dlgDownPro)
                         : event.GetId() == ID_DOWN_PAR ? static_cast<CDownloadDlg*>(&m_dlgDownPar)
                                                        : static_cast<CDownloadDlg*>(&m_dlgDownByte);
  dialog->m_pSession = &m_session;
  if (dialog->DoModal(wxGetTopLevelParent(this)) != wxID_OK) return;
  for (const DownloadStatus& status : DOWNLOAD_STATUSES) {
    if (status.id == event.GetId()) ShowStatus(status.done);
  }
}

void CVelkorView::OnDisconnect(wxCommandEvent&) {
  m_session.Disconnect();
  ShowStatus(STATUS_DISCONNECTED);
}

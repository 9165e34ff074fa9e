#include "ui/CVelkorView.h"

#include <string_view>

#include <wx/fontdlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "common/Messages.h"
#include "compiler/InstructionReference.h"
#include "compiler/Instructions.h"
#include "compiler/Translate.h"
#include "editor/EditorSettings.h"
#include "editor/EditorText.h"
#include "link/LinkReport.h"
#include "ui/CEditorDropTarget.h"
#include "ui/CGotoLineDlg.h"
#include "ui/CInstructionHelpDlg.h"
#include "ui/CToolkit.h"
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
const char* const STATUS_GAVE_UP = "已放弃连接控制器";
// The history's words for the link, "%s" the port.
const char* const LOG_CONNECTING = "连接控制器 (%s)";
const char* const LOG_CONNECTED = "控制器已连接 (%s)";
const char* const LOG_DISCONNECTED = "控制器连接已断开 (%s)";
const char* const LOG_GAVE_UP = "已放弃连接控制器 (%s)";
const char* const LOG_CONNECTION_LOST = "控制器没有应答，连接已断开 (%s)";
const char* const LOG_DOWNLOADED = "%s (%s)";

// The room between the window's edge and the text, as a text editor leaves it.
constexpr int TEXT_MARGIN_PIXELS = 4;
// Tab stops every 32 dialog units: eight average characters.
constexpr int TAB_WIDTH_CHARACTERS = 8;
constexpr int DEFAULT_FONT_POINTS = 11;
const char* const EDITOR_ACCESSIBLE_NAME = "程序编辑器";

// Whether the editor will act on this key when its character comes, after
// the key-down: typing, Enter, Tab, Backspace. Other keys (arrows, Page
// Up/Down, Home, End, Delete) act on the key-down itself.
bool ActsOnCharacter(const wxKeyEvent& event) {
  if (event.ControlDown() || event.AltDown()) return false;
  const wxChar unicode = event.GetUnicodeKey();
  return unicode != WXK_NONE && unicode != WXK_DELETE;
}

// The edit commands the view carries out on the control itself.
struct EditCommand {
  int id;
  void (*run)(CVelkorView& view);
  bool (*enabled)(const CVelkorView& view);  // null: always
};
const EditCommand EDIT_COMMANDS[] = {
    {ID_EDIT_UNDO, [](CVelkorView& view) { view.Undo(); }, [](const CVelkorView& view) { return view.CanUndo(); }},
    {ID_EDIT_REDO, [](CVelkorView& view) { view.Redo(); }, [](const CVelkorView& view) { return view.CanRedo(); }},
    {ID_EDIT_CUT, [](CVelkorView& view) { view.Cut(); }, [](const CVelkorView& view) { return view.CanCut(); }},
    {ID_EDIT_COPY, [](CVelkorView& view) { view.Copy(); }, [](const CVelkorView& view) { return view.CanCopy(); }},
    // Pasting goes through the control: the text limit cuts what overflows.
    // Its enabling rule is the clipboard's (below).
    {ID_EDIT_PASTE, [](CVelkorView& view) { view.Paste(); }, nullptr},
    {ID_EDIT_SELECT_ALL, [](CVelkorView& view) { view.SelectAll(); }, nullptr},
};

// The editor's context menu: the edit commands, in Chinese like the rest.
struct ContextItem {
  int id;
  const char* text;
};
const ContextItem CONTEXT_MENU[] = {
    {ID_EDIT_UNDO, "撤消(&U)"}, {ID_EDIT_REDO, "重做(&R)"},   {0, nullptr},
    {ID_EDIT_CUT, "剪切(&T)"},  {ID_EDIT_COPY, "复制(&C)"},   {ID_EDIT_PASTE, "粘贴(&P)"},
    {0, nullptr},               {ID_EDIT_SELECT_ALL, "全选(&A)"},
};

std::wstring WideOf(const wxString& text) { return std::wstring(text.wc_str(), text.length()); }

// Where the word before the caret starts: letters, digits and underscores.
int WordStart(wxStyledTextCtrl& control) {
  return control.WordStartPosition(control.GetCurrentPos(), true);
}

}  // namespace

CVelkorView::CVelkorView(wxWindow* parent, CVelkorDoc* document)
    : wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      m_pDocument(document),
      m_timer(this, LINK_TIMER_ID) {
  m_dlgTranslate.m_pSettings = &m_settings;
  m_dlgSetPar.m_pSettings = &m_settings;
  for (CDownloadDlg* dialog : {static_cast<CDownloadDlg*>(&m_dlgDownPro), static_cast<CDownloadDlg*>(&m_dlgDownPar),
                               static_cast<CDownloadDlg*>(&m_dlgDownByte)}) {
    dialog->m_pSession = &m_session;
    dialog->m_pSettings = &m_settings;
    dialog->m_onProgress = [this](const std::string& text) { ShowStatus(U8(text)); };
  }
  SetUpEditor();
  BindCommands();
  BindEditCommands();
  BindLinkCommands();
  Bind(wxEVT_KEY_DOWN, &CVelkorView::OnKeyDown, this);
  Bind(wxEVT_LEFT_DOWN, &CVelkorView::OnLeftDown, this);
  Bind(wxEVT_STC_MODIFIED, &CVelkorView::OnModified, this);
  Bind(wxEVT_STC_SAVEPOINTLEFT, &CVelkorView::OnSavePoint, this);
  Bind(wxEVT_STC_SAVEPOINTREACHED, &CVelkorView::OnSavePoint, this);
  Bind(wxEVT_STC_CHARADDED, &CVelkorView::OnCharAdded, this);
  Bind(wxEVT_STC_UPDATEUI, &CVelkorView::OnUpdateUi, this);
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
    wxMenu menu;
    for (const ContextItem& item : CONTEXT_MENU) {
      if (item.text == nullptr) menu.AppendSeparator(); else menu.Append(item.id, U8(item.text));
    }
    PopupMenu(&menu);
  });
  SetDropTarget(new CEditorDropTarget(*this));
}

CVelkorView::~CVelkorView() {
  if (m_pInstructionHelp) m_pInstructionHelp->Destroy();
}

void CVelkorView::SetUpEditor() {
  // Line breaks are LF inside; the file's CR LF comes back when it is saved.
  SetEOLMode(wxSTC_EOL_LF);
  SetPasteConvertEndings(true);
  // Long lines wrap at the right edge, as they always have here.
  SetWrapMode(wxSTC_WRAP_WORD);
  SetUseHorizontalScrollBar(false);
  SetUseTabs(true);
  SetTabWidth(TAB_WIDTH_CHARACTERS);
  SetMarginLeft(TEXT_MARGIN_PIXELS);
  SetMarginRight(TEXT_MARGIN_PIXELS);
  // Our own menu, so that its texts are the program's.
  UsePopUp(wxSTC_POPUP_NEVER);
  // The selection stays visible while another window has the focus.
  HideSelection(false);
  SetModEventMask(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT | wxSTC_MOD_BEFOREDELETE | wxSTC_MOD_INSERTCHECK |
                  wxSTC_PERFORMED_USER | wxSTC_PERFORMED_UNDO | wxSTC_PERFORMED_REDO);
  const std::string saved = velkor::ReadEditorFont();
  wxFont font;
  if (saved.empty() || !font.SetNativeFontInfo(U8(saved)) || !font.IsOk()) font = DefaultEditorFont();
  SetEditorFont(font);
  // The control draws its text itself: a screen reader knows it by this name.
  CToolkit::NameForScreenReaders(this, EDITOR_ACCESSIBLE_NAME);
}

wxFont CVelkorView::DefaultEditorFont() {
  return wxFontInfo(DEFAULT_FONT_POINTS).Family(wxFONTFAMILY_TELETYPE);
}

void CVelkorView::SetEditorFont(const wxFont& font) {
  StyleSetFont(wxSTC_STYLE_DEFAULT, const_cast<wxFont&>(font));
  StyleClearAll();
  m_annotator.SetUp(font);
}

void CVelkorView::BindCommands() {
  Bind(wxEVT_MENU, &CVelkorView::OnTranslate, this, ID_TRANSLATE);
  Bind(wxEVT_MENU, &CVelkorView::OnTranslateAndDownload, this, ID_TRANSLATE_DOWNLOAD);
  Bind(wxEVT_MENU, &CVelkorView::OnMessage, this, ID_MESSAGE);
  // Register settings, display characters, cut file.
  Bind(wxEVT_MENU, &CVelkorView::OnSetPar, this, ID_SET_PAR);
  Bind(wxEVT_MENU, &CVelkorView::OnSetByte, this, ID_SET_BYTE);
  Bind(wxEVT_MENU, &CVelkorView::OnLoadCut, this, ID_LOAD_CUT);
  Bind(wxEVT_MENU, &CVelkorView::OnFilePrint, this, ID_FILE_PRINT);
  Bind(wxEVT_MENU, &CVelkorView::OnFilePrint, this, ID_FILE_PRINT_DIRECT);
  Bind(wxEVT_MENU, &CVelkorView::OnFilePrintPreview, this, ID_FILE_PRINT_PREVIEW);
  Bind(wxEVT_MENU, &CVelkorView::OnChooseFont, this, ID_VIEW_FONT);
  Bind(wxEVT_MENU, &CVelkorView::OnInstructionHelp, this, ID_HELP_INSTRUCTIONS);
  // The enabling rules of the link commands; the commands themselves are
  // served by the link dialogs.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_session.CanConnect()); }, ID_CONNECT);
  for (int id : {ID_DOWN_PRO, ID_DOWN_PAR, ID_DOWN_BYTE}) {
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_session.CanDownload()); }, id);
  }
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_session.CanDisconnect()); }, ID_DISCONNECT);
  // The cut file's load does nothing the rest of the program could use.
  Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, ID_LOAD_CUT);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!m_dlgMessage.m_bOpen); },
       ID_MESSAGE);
}

void CVelkorView::BindEditCommands() {
  for (const EditCommand& command : EDIT_COMMANDS) {
    Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { command.run(*this); }, command.id);
    if (command.enabled == nullptr) continue;
    Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& event) { event.Enable(command.enabled(*this)); },
         command.id);
  }
  // Not CanPaste(): that asks the clipboard's owner on every idle update.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsEditable() && m_clipboard.HasText()); },
       ID_EDIT_PASTE);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_search.ShowFind(); }, ID_EDIT_FIND);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_search.FindNext(); }, ID_EDIT_FIND_NEXT);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_search.ShowReplace(); }, ID_EDIT_REPLACE);
  Bind(wxEVT_MENU, &CVelkorView::OnGotoLine, this, ID_EDIT_GOTO_LINE);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    const int line = m_annotator.NextFault(GetCurrentLine());
    if (line < 0) {
      wxBell();
      ShowStatus(U8("程序中没有错误"));
      return;
    }
    GoToFileLine(line);
  }, ID_EDIT_NEXT_ERROR);
}

void CVelkorView::OnInitialUpdate() {
  OnUpdate();
  SetLineNumberText(1);
}

void CVelkorView::OnUpdate() {
  m_timer.Start(LINK_TIMER_MILLISECONDS);
  m_session.NewDocument();
}

std::string CVelkorView::GetEditorText() {
  const wxCharBuffer raw = GetTextRaw();
  return std::string(raw.data(), static_cast<std::size_t>(GetTextLength()));
}

void CVelkorView::SetEditorText(const std::string& text) {
  // A whole new text: counted once here rather than change by change.
  const wxString value = wxString::FromUTF8(text);
  m_bNewText = true;
  SetTextRaw(text.c_str());
  m_bNewText = false;
  m_limit.Reset(velkor::DiskLength(WideOf(value)));
  EmptyUndoBuffer();
  DiscardEdits();
  GotoPos(0);
  m_annotator.NewText();
}

int CVelkorView::CaretRow() {
  // Display rows above the caret's line, then the wrapped rows of its own
  // line above the caret, measured from where that line starts.
  const int caret = GetCurrentPos();
  const int line = LineFromPosition(caret);
  const int height = TextHeight(line);
  if (height <= 0) return 1;
  const int rowsWithin = (PointFromPosition(caret).y - PointFromPosition(PositionFromLine(line)).y) / height;
  return VisibleFromDocLine(line) + rowsWithin + 1;
}

void CVelkorView::RefreshLineNumber() { SetLineNumberText(CaretRow()); }

void CVelkorView::SetLineNumberText(int row) {
  auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
  if (frame == nullptr || frame->GetStatusBar() == nullptr) return;
  const wxString text = U8(velkor::FillMessage(LINE_NUMBER_FORMAT, {std::to_string(row)}));
  // A key that leaves the row as it was costs no repaint of the pane.
  if (row == m_nShownRow && frame->GetStatusBar()->GetStatusText(PANE_LINE_NUMBER) == text) return;
  m_nShownRow = row;
  frame->SetStatusText(text, PANE_LINE_NUMBER);
  frame->GetStatusBar()->Update();
}

void CVelkorView::SetInsertionPoint(long pos) { GotoPos(static_cast<int>(pos < 0 ? GetLastPosition() : pos)); }

void CVelkorView::ShowPosition(long pos) { ScrollRange(static_cast<int>(pos), static_cast<int>(pos)); }

bool CVelkorView::IsModified() const { return m_bMarkedDirty || GetModify(); }

void CVelkorView::MarkDirty() {
  m_bMarkedDirty = true;
  m_pDocument->ModifiedChanged();
}

void CVelkorView::DiscardEdits() {
  m_bMarkedDirty = false;
  SetSavePoint();
  m_pDocument->ModifiedChanged();
}

void CVelkorView::ShowMessage(const std::string& text) {
  m_dlgMessage.Add(text);
  wxMessageBox(U8(text), U8(APP_TITLE), wxOK, wxGetTopLevelParent(this));
}

// The reason goes below the message, which stays as it is.
void CVelkorView::ShowMessageWithReason(const std::string& text, const std::string& reason) {
  m_dlgMessage.Add(text + " " + reason);
  wxMessageDialog box(wxGetTopLevelParent(this), U8(text), U8(APP_TITLE), wxOK);
  box.SetExtendedMessage(U8(reason));
  box.ShowModal();
}

void CVelkorView::ShowStatus(const wxString& text) {
  auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
  if (frame != nullptr && frame->GetStatusBar() != nullptr) frame->SetStatusText(text, PANE_MESSAGE);
}

void CVelkorView::NoteDetail(const std::string& text) { m_dlgMessage.AddDetail(text); }

bool CVelkorView::SourceForCompile(std::string* source) {
  const velkor::SaveOutcome outcome = velkor::ProgramFileBytes(GetEditorText(), source);
  if (outcome.status == velkor::SAVE_OK) return true;
  ShowMessage(velkor::FillMessage(MSG_COMPILE_NOT_GBK, {std::to_string(outcome.line)}));
  return false;
}

wxString CVelkorView::ProposedTarget() const {
  const std::string sourcePath = m_pDocument->GetPathName().utf8_string();
  if (sourcePath.empty()) return m_dlgTranslate.m_strTarget;
  return U8(velkor::ProposedTarget(m_settings, sourcePath));
}

void CVelkorView::OnTranslate(wxCommandEvent&) {
  std::string source;
  if (!SourceForCompile(&source)) return;
  m_dlgTranslate.m_strSource = std::move(source);
  m_dlgTranslate.m_strSourcePath = m_pDocument->GetPathName().utf8_string();
  m_dlgTranslate.m_strTarget = ProposedTarget();
  m_dlgTranslate.DoModal(wxGetTopLevelParent(this), *this);
  ShowFaultyLine();
}

void CVelkorView::OnTranslateAndDownload(wxCommandEvent& event) {
  std::string source;
  if (!SourceForCompile(&source)) return;
  const wxString target = ProposedTarget();
  // A program without a file has nowhere to put its object file yet.
  if (target.empty()) {
    OnTranslate(event);
    return;
  }
  m_dlgTranslate.m_strSource = std::move(source);
  m_dlgTranslate.m_strTarget = target;
  const velkor::CompileOutcome outcome = velkor::CompileProgram(m_dlgTranslate.m_strSource, target.utf8_string());
  if (outcome.result != velkor::RESULT_END) {
    const bool faulty = outcome.result != velkor::RESULT_OK;
    m_dlgTranslate.m_nFaultyLine = faulty ? outcome.line : 0;
    ShowMessage(outcome.message);
    ShowFaultyLine();
    return;
  }
  m_dlgTranslate.m_nFaultyLine = 0;
  velkor::RememberFile(m_settings, velkor::FILE_KIND_OBJECT, target.utf8_string());
  velkor::KeepWorkflowSettings(m_settings);
  m_dlgMessage.Add(outcome.message);
  ShowStatus(U8(outcome.message));
  m_dlgDownPro.m_download.m_strFilePath = target.utf8_string();
  if (m_session.CanDownload()) {
    RunDownload(m_dlgDownPro, true);
    return;
  }
  m_bDownloadWhenConnected = Connect();
}

// Program lines skip blank and comment lines, so the number in the compile's
// message is not the editor's line: the caret goes to the line that holds it.
void CVelkorView::ShowFaultyLine() {
  if (m_dlgTranslate.m_nFaultyLine <= 0) return;
  const int sourceLine = velkor::SourceLineOfProgramLine(m_dlgTranslate.m_strSource, m_dlgTranslate.m_nFaultyLine);
  if (sourceLine <= 0 || sourceLine > GetLineCount()) return;
  GoToFileLine(sourceLine - 1);
}

void CVelkorView::GoToFileLine(int line) {
  GotoLine(line);
  EnsureCaretVisible();
  SetFocus();
  CallAfter(&CVelkorView::RefreshLineNumber);
}

void CVelkorView::OnGotoLine(wxCommandEvent&) {
  m_annotator.CheckNow();
  CGotoLineDlg dialog(GetCurrentLine() + 1, GetLineCount(), m_annotator.ProgramLineCount(),
                      [this](int programLine) { return m_annotator.FileLineOfProgramLine(programLine); });
  const int line = dialog.DoModal(wxGetTopLevelParent(this));
  if (line >= 0) GoToFileLine(line);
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

void CVelkorView::OnChooseFont(wxCommandEvent&) {
  wxFontData data;
  data.SetInitialFont(StyleGetFont(wxSTC_STYLE_DEFAULT));
  wxFontDialog dialog(wxGetTopLevelParent(this), data);
  dialog.SetTitle(U8("字体"));
  if (dialog.ShowModal() != wxID_OK) return;
  const wxFont font = dialog.GetFontData().GetChosenFont();
  if (!font.IsOk()) return;
  SetEditorFont(font);
  // Like the recent-file list, a choice that cannot be kept lasts for this run.
  std::string reason;
  velkor::WriteEditorFont(font.GetNativeFontInfoDesc().utf8_string(), &reason);
}

void CVelkorView::OnInstructionHelp(wxCommandEvent&) {
  if (!m_pInstructionHelp) m_pInstructionHelp = new CInstructionHelpDlg(wxGetTopLevelParent(this));
  m_pInstructionHelp->Show();
  m_pInstructionHelp->Raise();
}

void CVelkorView::OnKeyDown(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE && m_session.LinkState() == velkor::LINK_WAIT_ANSWER) {
    GiveUpConnect();
    return;
  }
  if (event.GetKeyCode() == WXK_SPACE && event.ControlDown() && !event.AltDown()) {
    ShowCompletions();
    return;
  }
  event.Skip();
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
  CallAfter(&CVelkorView::RefreshLineNumber);
}

// Every change of the text, whatever made it: the limit counts it, and the
// annotator notes the lines it touched.
void CVelkorView::OnModified(wxStyledTextEvent& event) {
  if (m_bNewText) return;
  const int type = event.GetModificationType();
  if (type & wxSTC_MOD_INSERTCHECK) {
    const std::wstring inserted = WideOf(event.GetText());
    const std::size_t fitting = m_limit.Fitting(inserted);
    if (fitting < inserted.size()) {
      const wxString kept(inserted.substr(0, fitting));
      ChangeInsertion(static_cast<int>(kept.utf8_str().length()), kept);
      wxBell();
    }
    return;
  }
  if (type & wxSTC_MOD_BEFOREDELETE) {
    m_limit.Removing(WideOf(GetTextRange(event.GetPosition(), event.GetPosition() + event.GetLength())));
    return;
  }
  if (type & wxSTC_MOD_INSERTTEXT) m_limit.Inserted(WideOf(event.GetText()));
  if (type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) {
    m_annotator.TextChanged(event);
    m_pDocument->TextChanged();
  }
}

void CVelkorView::OnSavePoint(wxStyledTextEvent&) { m_pDocument->ModifiedChanged(); }

void CVelkorView::OnCharAdded(wxStyledTextEvent&) { ShowOperandTip(); }

void CVelkorView::OnUpdateUi(wxStyledTextEvent& event) {
  m_annotator.ShowVisible();
  if (event.GetUpdated() & wxSTC_UPDATE_SELECTION) m_annotator.CaretMoved(GetCurrentLine());
}

void CVelkorView::ShowCompletions() {
  m_annotator.CheckNow();
  const int start = WordStart(*this);
  const wxString typed = GetTextRange(start, GetCurrentPos()).Upper();
  wxArrayString words;
  for (int i = 0; i < velkor::INSTRUCTION_COUNT; ++i) words.Add(velkor::InstructionTable()[i].mnemonic);
  for (const std::string& label : m_annotator.Labels()) words.Add(U8(label));
  words.Sort();
  wxString list;
  for (const wxString& word : words) {
    if (!word.Upper().StartsWith(typed)) continue;
    if (!list.empty()) list += ' ';
    list += word;
  }
  if (list.empty()) {
    wxBell();
    return;
  }
  AutoCompSetIgnoreCase(true);
  AutoCompSetSeparator(' ');
  AutoCompShow(GetCurrentPos() - start, list);
}

void CVelkorView::ShowOperandTip() {
  const int caret = GetCurrentPos();
  const int start = WordStart(*this);
  // A blank after the mnemonic: the user goes on to its operands.
  const int wordEnd = GetCharAt(caret - 1) == ' ' || GetCharAt(caret - 1) == '\t' ? caret - 1 : caret;
  const int wordStart = wordEnd == caret ? start : WordStartPosition(wordEnd, true);
  const velkor::InstructionEntry* entry =
      velkor::FindInstructionEntry(GetTextRange(wordStart, wordEnd).utf8_string());
  if (entry == nullptr) {
    if (CallTipActive() && wordEnd == caret) CallTipCancel();
    return;
  }
  CallTipShow(wordStart, U8(velkor::InstructionSignature(*entry)));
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
  const std::string port = PortName();
  switch (m_session.Tick()) {
    case velkor::LinkChange::ANSWERED:
      ShowStatus(U8(STATUS_CONNECTED));
      m_dlgMessage.Add(velkor::FillMessage(LOG_CONNECTED, {port}));
      if (m_bDownloadWhenConnected) {
        m_bDownloadWhenConnected = false;
        CallAfter([this] { RunDownload(m_dlgDownPro, true); });
      }
      break;
    case velkor::LinkChange::LOST:  // a download found the controller silent
      ShowStatus(U8(STATUS_CONNECTION_LOST));
      m_dlgMessage.Add(velkor::FillMessage(LOG_CONNECTION_LOST, {port}));
      m_bDownloadWhenConnected = false;
      break;
    case velkor::LinkChange::NO_ANSWER:
      ShowStatus(U8(STATUS_NO_ANSWER));
      m_bDownloadWhenConnected = false;
      break;
    case velkor::LinkChange::NONE:
      if (m_session.LinkState() == velkor::LINK_WAIT_ANSWER) {
        ++m_nConnectTicks;
        ShowStatus(U8(velkor::ConnectingText(port, m_nConnectTicks * LINK_TIMER_MILLISECONDS / 1000)));
      }
      break;
  }
}

void CVelkorView::OnSetSeries(wxCommandEvent&) { m_dlgSetSeries.DoModal(wxGetTopLevelParent(this)); }

void CVelkorView::OnConnect(wxCommandEvent&) { Connect(); }

bool CVelkorView::Connect() {
  m_session.Connect();
  if (m_session.LinkState() != velkor::LINK_WAIT_ANSWER) return false;
  m_nConnectTicks = 0;
  m_dlgMessage.Add(velkor::FillMessage(LOG_CONNECTING, {PortName()}));
  ShowStatus(U8(velkor::ConnectingText(PortName(), 0)));
  return true;
}

void CVelkorView::GiveUpConnect() {
  m_session.Stop();
  m_bDownloadWhenConnected = false;
  ShowStatus(U8(STATUS_GAVE_UP));
  m_dlgMessage.Add(velkor::FillMessage(LOG_GAVE_UP, {PortName()}));
}

void CVelkorView::OnDownload(wxCommandEvent& event) {
  CDownloadDlg* dialog = event.GetId() == ID_DOWN_PRO   ? static_cast<CDownloadDlg*>(&m_dlgDownPro)
                         : event.GetId() == ID_DOWN_PAR ? static_cast<CDownloadDlg*>(&m_dlgDownPar)
                                                        : static_cast<CDownloadDlg*>(&m_dlgDownByte);
  RunDownload(*dialog, false);
}

void CVelkorView::RunDownload(CDownloadDlg& dialog, bool startAtOnce) {
  // What was used last is what is offered.
  const auto offer = [](std::string& field, const std::string& remembered) {
    if (!remembered.empty()) field = remembered;
  };
  offer(m_dlgDownPro.m_download.m_strFilePath, m_settings.lastFile[velkor::FILE_KIND_OBJECT]);
  offer(m_dlgDownPar.m_download.m_strFilePath, m_settings.lastFile[velkor::FILE_KIND_REGISTERS]);
  offer(m_dlgDownByte.m_download.m_strFilePath, m_settings.lastFile[velkor::FILE_KIND_BITMAP]);
  m_dlgDownPro.m_download.m_strProgNo = m_settings.programNo;
  m_dlgDownPar.m_download.m_strPageNo = m_settings.pageNo;
  if (dialog.DoModal(wxGetTopLevelParent(this), startAtOnce) != wxID_OK) return;
  const velkor::DownloadTarget target = dialog.Target();
  if (target.kind == "program") m_settings.programNo = m_dlgDownPro.m_download.m_strProgNo;
  if (target.kind == "params") m_settings.pageNo = m_dlgDownPar.m_download.m_strPageNo;
  velkor::KeepWorkflowSettings(m_settings);
  const std::string summary = velkor::SummaryLine(target, dialog.SentBlocks(), dialog.SentSeconds());
  ShowStatus(U8(summary));
  m_dlgMessage.Add(velkor::FillMessage(LOG_DOWNLOADED, {summary, PortName()}));
}

void CVelkorView::OnDisconnect(wxCommandEvent&) {
  m_session.Disconnect();
  ShowStatus(U8(STATUS_DISCONNECTED));
  m_dlgMessage.Add(velkor::FillMessage(LOG_DISCONNECTED, {PortName()}));
}

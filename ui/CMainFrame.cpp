/*
 * Builds the program's main window from constant tables and routes its commands between the frame,
 * the view and the single document. A menu item, accelerator or tool button sends wxEVT_MENU with
 * its id; TryBefore offers it to the view, and the handlers set in BindCommands take what the view
 * leaves. New, open, recent and dropped files go through NewDocument or OpenDocumentFile, which
 * ask about unsaved text before they replace it. The recent-file list is held in m_recentFiles and
 * mirrored in the File menu and the configuration. Construction order matters, as later steps use
 * the menu and view made earlier.
 */
#include "ui/CMainFrame.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "editor/RecentFiles.h"
#include "ui/CAboutDlg.h"
#include "ui/CFileChooser.h"
#include "ui/CFileName.h"
#include "ui/CForeignClose.h"
#include "ui/CSplashWnd.h"
#include "ui/CToolkit.h"
#include "ui/CVelkorApp.h"
#include "ui/CVelkorDoc.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

using namespace velkor::ui;

namespace {

// Status-bar prompt and tooltip of a command, split at "\n".
struct CommandPrompt {
  int id;
  const char* text;
};

// The part before "\n" is the status-bar prompt, the part after it the tooltip. An entry without
// "\n", such as ID_LOAD_CUT, has a prompt and an empty tooltip.
const CommandPrompt COMMAND_PROMPTS[] = {
    {ID_FILE_NEW, "建立新文档\n新建"},
    {ID_FILE_OPEN, "打开一个现有文档\n打开"},
    {ID_FILE_SAVE, "保存活动文档\n保存"},
    {ID_FILE_SAVE_AS, "将活动文档以一个新文件名保存\n另存为"},
    {ID_FILE_PAGE_SETUP, "改变打印选项\n页面设置"},
    {ID_FILE_PRINT_SETUP, "改变打印机及打印选项\n打印设置"},
    {ID_FILE_PRINT, "打印活动文档\n打印"},
    {ID_FILE_PRINT_PREVIEW, "显示整页\n打印预览"},
    {ID_APP_ABOUT, "显示程序信息，版本号和版权\n关于"},
    {ID_APP_EXIT, "退出应用程序；提示保存文档\n退出"},
    {ID_NEXT_PANE, "切换到下一个窗格\n下一窗格"},
    {ID_PREV_PANE, "切换回前一个窗格\n前一窗格"},
    {ID_EDIT_COPY, "复制所选内容，并将其放入剪贴板\n复制"},
    {ID_EDIT_CUT, "剪切所选内容，并将其放入剪贴板\n剪切"},
    {ID_EDIT_PASTE, "插入剪贴板内容\n粘贴"},
    {ID_EDIT_UNDO, "撤消最后一步操作\n撤消"},
    {ID_VIEW_TOOLBAR, "显示或隐藏工具栏\n显隐工具栏"},
    {ID_VIEW_STATUS_BAR, "显示或隐藏状态栏\n显隐状态栏"},
    {ID_LOAD_CUT, "载入*.cut文件"},
    {ID_EDIT_REDO, "重做上一次撤消的操作\n重做"},
    {ID_EDIT_FIND, "查找指定的文字\n查找"},
    {ID_EDIT_FIND_NEXT, "查找上次查找的文字的下一处\n查找下一个"},
    {ID_EDIT_REPLACE, "用其它文字替换指定的文字\n替换"},
    {ID_EDIT_GOTO_LINE, "按文件行号或程序行号转到指定的行\n转到行"},
    {ID_EDIT_SELECT_ALL, "选择整个文档\n全选"},
    {ID_EDIT_NEXT_ERROR, "转到下一个无法编译的行\n下一个错误"},
    {ID_VIEW_FONT, "选择编辑器的字体\n字体"},
    {ID_HELP_INSTRUCTIONS, "列出全部指令及其参数的类型和范围\n指令参考"},
    {ID_TRANSLATE_DOWNLOAD, "编译程序，成功后以上次的程序号下载到控制器\n编译并下载"},
};
const char* const RECENT_FILE_PROMPT = "打开该文档";

// For ID_FILE_NEW this gives "新建" as the tooltip and "建立新文档" as the prompt. An id that the table
// lacks, such as ID_TRANSLATE, gives an empty string, so its menu item simply has no help text.
wxString PromptPart(int id, bool tooltip) {
  for (const CommandPrompt& prompt : COMMAND_PROMPTS) {
    if (prompt.id != id) continue;
    const wxString text = U8(prompt.text);
    return tooltip ? text.AfterFirst('\n') : text.BeforeFirst('\n');
  }
  return wxEmptyString;
}

enum MenuItemKind { ITEM_PLAIN, ITEM_CHECK, ITEM_SEPARATOR, ITEM_RECENT_FILES };

struct MenuItemEntry {
  int id;
  const char* text;
  MenuItemKind kind;
};

struct PopupEntry {
  const char* title;
  std::vector<MenuItemEntry> items;
};

// Its text is null, so the kind must be tested before the text is used, as the switch in
// CreateMenuBar does.
const MenuItemEntry SEPARATOR = {0, nullptr, ITEM_SEPARATOR};

// In a label, '&' marks the mnemonic letter and the part after the tab is the shortcut. A shortcut
// changed here must be changed in ACCELERATORS too. The ITEM_RECENT_FILES entry must stay in one
// of the menus: it is what sets m_pFileMenu, which RebuildRecentFileMenu uses without a null test.
const PopupEntry MENU_BAR[] = {
    {"文件(&F)",
     {{ID_FILE_NEW, "新建(&N)\tCtrl+N", ITEM_PLAIN},
      {ID_FILE_OPEN, "打开(&O)...\tCtrl+O", ITEM_PLAIN},
      {ID_FILE_SAVE, "保存(&S)\tCtrl+S", ITEM_PLAIN},
      {ID_FILE_SAVE_AS, "另存为(&A)...", ITEM_PLAIN},
      SEPARATOR,
      {ID_LOAD_CUT, "载入(L)...", ITEM_PLAIN},
      SEPARATOR,
      {ID_FILE_PRINT, "打印(&P)...\tCtrl+P", ITEM_PLAIN},
      {ID_FILE_PRINT_PREVIEW, "打印预览(&V)", ITEM_PLAIN},
      {ID_FILE_PRINT_SETUP, "打印设置(&R)...", ITEM_PLAIN},
      SEPARATOR,
      {ID_FILE_MRU_FILE1, "最近文件", ITEM_RECENT_FILES},
      SEPARATOR,
      {ID_APP_EXIT, "退出(&X)", ITEM_PLAIN}}},
    {"编辑(&E)",
     {{ID_EDIT_UNDO, "撤消(&U)\tCtrl+Z", ITEM_PLAIN},
      SEPARATOR,
      {ID_EDIT_CUT, "剪切(&T)\tCtrl+X", ITEM_PLAIN},
      {ID_EDIT_COPY, "复制(&C)\tCtrl+C", ITEM_PLAIN},
      {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V", ITEM_PLAIN},
      SEPARATOR,
      {ID_EDIT_REDO, "重做(&R)\tCtrl+Y", ITEM_PLAIN},
      {ID_EDIT_FIND, "查找(&F)...\tCtrl+F", ITEM_PLAIN},
      {ID_EDIT_FIND_NEXT, "查找下一个(&N)\tF3", ITEM_PLAIN},
      {ID_EDIT_REPLACE, "替换(&E)...\tCtrl+H", ITEM_PLAIN},
      {ID_EDIT_GOTO_LINE, "转到行(&G)...\tCtrl+G", ITEM_PLAIN},
      {ID_EDIT_SELECT_ALL, "全选(&A)\tCtrl+A", ITEM_PLAIN},
      {ID_EDIT_NEXT_ERROR, "下一个错误(&X)\tF4", ITEM_PLAIN}}},
    {"工具(&T)",
     {{ID_TRANSLATE, "程序编译\tF8", ITEM_PLAIN},
      {ID_TRANSLATE_DOWNLOAD, "编译并下载\tCtrl+F8", ITEM_PLAIN},
      {ID_SET_PAR, "寄存器设置", ITEM_PLAIN}}},
    {"控制器会话(&L)",
     {{ID_SET_SERIES, "串口设置", ITEM_PLAIN},
      {ID_CONNECT, "连接控制器", ITEM_PLAIN},
      {ID_DOWN_PRO, "下载程序", ITEM_PLAIN},
      {ID_DOWN_PAR, "下载参数", ITEM_PLAIN},
      {ID_DOWN_BYTE, "下载液晶画面", ITEM_PLAIN},
      {ID_DISCONNECT, "断开连接", ITEM_PLAIN}}},
    {"查看(&V)",
     {{ID_VIEW_TOOLBAR, "工具栏(&T)", ITEM_CHECK},
      {ID_VIEW_STATUS_BAR, "状态栏(&S)", ITEM_CHECK},
      {ID_MESSAGE, "信息窗口", ITEM_PLAIN},
      SEPARATOR,
      {ID_VIEW_FONT, "字体(&O)...", ITEM_PLAIN}}},
    {"帮助(&H)",
     {{ID_APP_ABOUT, "关于 VelkorPC...", ITEM_PLAIN},
      SEPARATOR,
      {ID_HELP_INSTRUCTIONS, "指令参考(&I)", ITEM_PLAIN}}},
};

// Toolbar slots; -1 is a separator. `image` indexes the 16 x 15 pictures of
// res/toolbar.png, `fallback` is the desktop's own icon when that is missing.
struct ToolSlot {
  int id;
  int image;
  const char* fallback;
};

const ToolSlot TOOLBAR[] = {
    {ID_FILE_NEW, 0, wxART_NEW},    {ID_FILE_OPEN, 1, wxART_FILE_OPEN}, {ID_FILE_SAVE, 2, wxART_FILE_SAVE},
    {-1, -1, nullptr},              {ID_EDIT_CUT, 3, wxART_CUT},        {ID_EDIT_COPY, 4, wxART_COPY},
    {ID_EDIT_PASTE, 5, wxART_PASTE}, {-1, -1, nullptr},                 {ID_FILE_PRINT, 6, wxART_PRINT},
    {-1, -1, nullptr},              {ID_APP_ABOUT, 7, wxART_HELP},
};
const wxSize TOOL_IMAGE_SIZE(16, 15);

struct Accelerator {
  int flags;
  int key;
  int id;
};

// Besides the shortcuts named in the menu labels, this holds second keys for the same commands,
// such as Alt+Backspace for undo and Shift+Delete for cut, and F6 and Shift+F6, whose commands are
// in no menu.
const Accelerator ACCELERATORS[] = {
    {wxACCEL_CTRL, 'N', ID_FILE_NEW},        {wxACCEL_CTRL, 'O', ID_FILE_OPEN},
    {wxACCEL_CTRL, 'S', ID_FILE_SAVE},       {wxACCEL_CTRL, 'P', ID_FILE_PRINT},
    {wxACCEL_CTRL, 'Z', ID_EDIT_UNDO},       {wxACCEL_CTRL, 'X', ID_EDIT_CUT},
    {wxACCEL_CTRL, 'C', ID_EDIT_COPY},       {wxACCEL_CTRL, 'V', ID_EDIT_PASTE},
    {wxACCEL_ALT, WXK_BACK, ID_EDIT_UNDO},   {wxACCEL_SHIFT, WXK_DELETE, ID_EDIT_CUT},
    {wxACCEL_CTRL, WXK_INSERT, ID_EDIT_COPY}, {wxACCEL_SHIFT, WXK_INSERT, ID_EDIT_PASTE},
    {wxACCEL_NORMAL, WXK_F6, ID_NEXT_PANE},  {wxACCEL_SHIFT, WXK_F6, ID_PREV_PANE},
    {wxACCEL_NORMAL, WXK_F8, ID_TRANSLATE},  {wxACCEL_CTRL, WXK_F8, ID_TRANSLATE_DOWNLOAD},
    {wxACCEL_CTRL, 'Y', ID_EDIT_REDO},       {wxACCEL_CTRL, 'F', ID_EDIT_FIND},
    {wxACCEL_NORMAL, WXK_F3, ID_EDIT_FIND_NEXT}, {wxACCEL_CTRL, 'H', ID_EDIT_REPLACE},
    {wxACCEL_CTRL, 'G', ID_EDIT_GOTO_LINE},  {wxACCEL_CTRL, 'A', ID_EDIT_SELECT_ALL},
    {wxACCEL_NORMAL, WXK_F4, ID_EDIT_NEXT_ERROR},
};

// Status-bar indicators of the lock keys, shown while the lock is on.
struct Indicator {
  int pane;
  wxKeyCode key;
  const char* text;
};

const Indicator INDICATORS[] = {
    {PANE_CAPS, WXK_CAPITAL, "大写"},
    {PANE_NUM, WXK_NUMLOCK, "数字"},
    {PANE_SCROLL, WXK_SCROLL, "滚动"},
};

// Used for the window's first size and again in MoveToCentre, which computes the centre from this
// size and not from the frame's current one.
const wxSize FRAME_SIZE(760, 560);

}  // namespace

// The menu bar comes before LoadRecentFileList, which fills in the File menu, and the view before
// BindCommands, which binds a handler on it. The document is made first of all and gets its view
// by SetView as soon as there is one.
CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, U8(APP_TITLE), wxDefaultPosition, FRAME_SIZE),
      m_pDocument(std::make_unique<CVelkorDoc>(this)),
      m_recentFiles(RECENT_FILE_COUNT, ID_FILE_MRU_FILE1) {
  const wxString icon = CVelkorApp::ResourcePath("velkorpc.png");
  if (!icon.empty()) SetIcon(wxIcon(icon, wxBITMAP_TYPE_PNG));
  CreateMenuBar();
  CreateToolBarFromStrip();
  CreateStatusPanes();
  SetAccelerators();
  m_pView = new CVelkorView(this, m_pDocument.get());
  m_pDocument->SetView(m_pView);
  LoadRecentFileList();
  BindCommands();
  // Destroyed from outside, the window closes as 退出 closes it, save prompt
  // first. With no window left to return to, a cancelled prompt still ends
  // the program, and the unsaved text waits as its recovery copy.
  CForeignClose::Watch(*this, [this] {
    // Close() returns false when OnClose vetoed it after a cancelled prompt. Close(true) cannot be
    // vetoed, so the second pass through OnClose skips the prompt and keeps the recovery copy.
    if (!Close()) Close(true);
  });
  DragAcceptFiles(true);
  CentreOnScreen();
  CSplashWnd::ShowSplash(this, CVelkorApp::ResourcePath("splash.png"));
}

CMainFrame::~CMainFrame() {
  // The document outlives the view's window only as an object; keep it from
  // reaching the view through a dangling pointer.
  m_pDocument->SetView(nullptr);
}

void CMainFrame::CreateMenuBar() {
  auto* menuBar = new wxMenuBar();
  for (const PopupEntry& popup : MENU_BAR) {
    auto* menu = new wxMenu();
    for (const MenuItemEntry& item : popup.items) {
      switch (item.kind) {
        case ITEM_SEPARATOR:
          menu->AppendSeparator();
          break;
        case ITEM_CHECK:
          menu->AppendCheckItem(item.id, U8(item.text), PromptPart(item.id, false));
          break;
        case ITEM_RECENT_FILES:
          // A disabled placeholder that holds the list's place: RebuildRecentFileMenu finds it by
          // its id, ID_FILE_MRU_FILE1, and puts the files where it stood.
          menu->Append(item.id, U8(item.text))->Enable(false);
          m_pFileMenu = menu;
          break;
        case ITEM_PLAIN:
          menu->Append(item.id, U8(item.text), PromptPart(item.id, false));
          break;
      }
    }
    menuBar->Append(menu, U8(popup.title));
  }
  SetMenuBar(menuBar);
  for (std::size_t i = 0; i < menuBar->GetMenuCount(); ++i) {
    for (wxMenuItem* item : menuBar->GetMenu(i)->GetMenuItems()) CToolkit::DropStockShortcuts(item);
  }
}

void CMainFrame::CreateToolBarFromStrip() {
  wxToolBar* toolBar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL | wxTB_DOCKABLE, ID_VIEW_TOOLBAR);
  const wxString stripPath = CVelkorApp::ResourcePath("toolbar.png");
  wxImage strip;
  // When the picture is missing or cannot be loaded, strip stays invalid and each button below
  // takes its fallback icon instead.
  if (!stripPath.empty()) strip.LoadFile(stripPath, wxBITMAP_TYPE_PNG);
  toolBar->SetToolBitmapSize(TOOL_IMAGE_SIZE);
  for (const ToolSlot& slot : TOOLBAR) {
    if (slot.id < 0) {
      toolBar->AddSeparator();
      continue;
    }
    // The pictures lie side by side, 16 pixels apart: image 3 (cut) starts at x = 48 and ends at x
    // = 63.
    const wxRect piece(slot.image * TOOL_IMAGE_SIZE.x, 0, TOOL_IMAGE_SIZE.x, TOOL_IMAGE_SIZE.y);
    const wxBitmap bitmap = strip.IsOk() ? wxBitmap(strip.GetSubImage(piece))
                                         : wxArtProvider::GetBitmap(slot.fallback, wxART_TOOLBAR);
    toolBar->AddTool(slot.id, PromptPart(slot.id, true), bitmap, PromptPart(slot.id, true),
                     wxITEM_NORMAL);
    toolBar->SetToolLongHelp(slot.id, PromptPart(slot.id, false));
  }
  // Realize comes after the last AddTool, as wx needs it to lay out the tools that were added.
  toolBar->Realize();
}

void CMainFrame::CreateStatusPanes() {
  wxStatusBar* statusBar = CreateStatusBar(PANE_COUNT, wxSTB_DEFAULT_STYLE, ID_VIEW_STATUS_BAR);
  // The width -1 lets the first pane take the space the fixed ones leave. The loop sets the width
  // of each indicator's pane to its text plus 16 pixels, so a text 28 pixels wide gets a pane of
  // 44. The pane numbers serve as indexes here and must stay below PANE_COUNT.
  int widths[PANE_COUNT] = {-1, LINE_NUMBER_PANE_WIDTH, 0, 0, 0};
  for (const Indicator& indicator : INDICATORS) {
    widths[indicator.pane] = statusBar->GetTextExtent(U8(indicator.text)).x + 16;
  }
  statusBar->SetStatusWidths(PANE_COUNT, widths);
  SetStatusText(U8("就绪"), PANE_MESSAGE);
}

// An accelerator sends the same wxEVT_MENU as the menu item with its id, so it needs no handler of
// its own.
void CMainFrame::SetAccelerators() {
  std::vector<wxAcceleratorEntry> entries;
  for (const Accelerator& accelerator : ACCELERATORS) {
    entries.emplace_back(accelerator.flags, accelerator.key, accelerator.id);
  }
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

// Holds only the commands the frame itself carries out. Others in the menus, such as ID_TRANSLATE,
// have no handler here and depend on TryBefore passing them to the view. It must run after the
// view is created.
void CMainFrame::BindCommands() {
  Bind(wxEVT_MENU, &CMainFrame::OnFileNew, this, ID_FILE_NEW);
  Bind(wxEVT_MENU, &CMainFrame::OnFileOpen, this, ID_FILE_OPEN);
  Bind(wxEVT_MENU, &CMainFrame::OnFileSave, this, ID_FILE_SAVE);
  Bind(wxEVT_MENU, &CMainFrame::OnFileSaveAs, this, ID_FILE_SAVE_AS);
  Bind(wxEVT_MENU, &CMainFrame::OnFilePrintSetup, this, ID_FILE_PRINT_SETUP);
  // The last id of a Bind range is included, hence the - 1: with a count of 4 the range covers the
  // first id and the three after it.
  Bind(wxEVT_MENU, &CMainFrame::OnRecentFile, this, ID_FILE_MRU_FILE1,
       ID_FILE_MRU_FILE1 + RECENT_FILE_COUNT - 1);
  Bind(wxEVT_MENU, &CMainFrame::OnAppAbout, this, ID_APP_ABOUT);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, ID_APP_EXIT);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_pView->SetFocus(); }, ID_NEXT_PANE);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_pView->SetFocus(); }, ID_PREV_PANE);
  // Binding as a range needs ID_VIEW_TOOLBAR to be no greater than ID_VIEW_STATUS_BAR. The
  // handlers take any id other than ID_VIEW_TOOLBAR for the status bar, so no other command's id
  // may lie between them.
  Bind(wxEVT_MENU, &CMainFrame::OnToggleBar, this, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateToggleBar, this, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
  // A drop event is not a command event and does not travel up to the parent, so files dropped on
  // the view need this second binding.
  m_pView->Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
  Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
}

// Runs before the frame's own handlers, so a command handled by the view never reaches them. The
// view must be asked with ProcessWindowEventLocally: ordinary processing would pass an unhandled
// command up to the parent, back into this method, without end. The null test covers events that
// arrive while the constructor has not yet made the view.
bool CMainFrame::TryBefore(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (m_pView != nullptr && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI) &&
      m_pView->ProcessWindowEventLocally(event)) {
    return true;
  }
  return wxFrame::TryBefore(event);
}

void CMainFrame::CentreOnceManaged() {
  // Once only: later the user places the frame. The manager may still be
  // busy placing it when it is mapped: once more when it is done.
  CToolkit::WhenFirstPlaced(this, [this] {
    MoveToCentre();
    CallAfter(&CMainFrame::MoveToCentre);
  });
}

void CMainFrame::MoveToCentre() {
  // Its size may still be the sliver the manager first gave it. wx's idea of
  // the frame's place may be the manager's corner or the centre it asked for
  // before; passing through a neighbouring point makes it ask again and
  // keeps its idea right for the dialogs centred on the frame.
  const wxRect area = wxDisplay(wxDisplay::GetFromWindow(this)).GetClientArea();
  // On a client area of 1920 x 1040 at (0, 0) the centre is (580, 240): the frame moves to (581,
  // 240) and then to (580, 240). The client area leaves out the desktop's panels, and its x and y
  // matter on a second display, where they need not be 0.
  const wxPoint centre(area.x + (area.width - FRAME_SIZE.x) / 2, area.y + (area.height - FRAME_SIZE.y) / 2);
  Move(centre + wxPoint(1, 0));
  Move(centre);
}

void CMainFrame::SizeBeforeShown() { CToolkit::SizeBeforeShown(this); }

// SaveModified comes first because OnNewDocument discards the text; on false nothing has changed
// yet. The view is updated once the document is empty, and recovery is offered last, on top of the
// finished new document.
bool CMainFrame::NewDocument() {
  if (!m_pDocument->SaveModified()) return false;
  m_pDocument->OnNewDocument();
  m_pView->OnInitialUpdate();
  m_pDocument->OfferRecovery();
  return true;
}

// The path is set only after the file has been read, so a failed open leaves the old document with
// its old name. The save prompt comes before the read, as a successful read replaces the text.
bool CMainFrame::OpenDocumentFile(const wxString& path) {
  if (!m_pDocument->SaveModified()) return false;
  if (!m_pDocument->OnOpenDocument(path)) return false;
  m_pDocument->SetPathName(path);
  m_pView->OnInitialUpdate();
  m_pDocument->OfferRecovery();
  return true;
}

// A mark before the name says that the text holds changes not yet saved.
void CMainFrame::UpdateTitle() {
  // Until the constructor has made the view the text counts as unmodified, and IsModified is not
  // called. With changes, a document titled "a" then shows as "*a - " and the program's title.
  const bool modified = m_pView != nullptr && m_pDocument->IsModified();
  SetTitle((modified ? "*" : "") + m_pDocument->GetTitle() + " - " + U8(APP_TITLE));
}

// AddFileToHistory moves a path already listed to the front instead of listing it twice, and drops
// the oldest when the list is full. The menu and the configuration are then brought in line with
// it.
void CMainFrame::AddToRecentFileList(const wxString& path) {
  m_recentFiles.AddFileToHistory(path);
  RebuildRecentFileMenu();
  SaveRecentFileList();
}

std::vector<wxString> CMainFrame::GetRecentFiles() const {
  std::vector<wxString> paths;
  for (std::size_t i = 0; i < m_recentFiles.GetCount(); ++i) paths.push_back(m_recentFiles.GetHistoryFile(i));
  return paths;
}

void CMainFrame::LoadRecentFileList() {
  // wxFileHistory puts each file it is given first: the oldest goes in first.
  const std::vector<std::string> paths = velkor::ReadRecentFiles();
  // With A, B, C read, A the most recent, C goes in first and A last, which leaves A at the front.
  // The list is not written back, as it has just been read.
  for (auto path = paths.rbegin(); path != paths.rend(); ++path) m_recentFiles.AddFileToHistory(U8(*path));
  RebuildRecentFileMenu();
}

void CMainFrame::SaveRecentFileList() {
  std::vector<std::string> paths;
  for (const wxString& path : GetRecentFiles()) paths.push_back(path.utf8_string());
  // Like the list itself, a configuration that cannot be written is no
  // reason to interrupt the user's work: the list then lasts for this run.
  std::string reason;
  velkor::WriteRecentFiles(paths, &reason);
}

// Replaces the list's entries in place. An entry with the id ID_FILE_MRU_FILE1 marks where the
// list starts, so each rebuild must leave one there, be it a file or the placeholder; without it
// the next call would find no position and return at once.
void CMainFrame::RebuildRecentFileMenu() {
  std::size_t position = 0;
  if (m_pFileMenu->FindChildItem(ID_FILE_MRU_FILE1, &position) == nullptr) return;
  for (int id = ID_FILE_MRU_FILE1; id < ID_FILE_MRU_FILE1 + RECENT_FILE_COUNT; ++id) {
    // The menu may hold fewer entries than RECENT_FILE_COUNT, so each id is looked up first.
    // Destroy also deletes the item, where Remove would leave it to the caller.
    if (m_pFileMenu->FindChildItem(id) != nullptr) m_pFileMenu->Destroy(id);
  }
  if (m_recentFiles.GetCount() == 0) {
    m_pFileMenu->Insert(position, ID_FILE_MRU_FILE1, U8("最近文件"))->Enable(false);
    return;
  }
  for (std::size_t i = 0; i < m_recentFiles.GetCount(); ++i) {
    wxString label =
        U8(velkor::AbbreviatedPath(CFileName::Readable(m_recentFiles.GetHistoryFile(i)).utf8_string()));
    // A single '&' in a menu label marks a mnemonic and is not shown: "R&D" must become "R&&D" to
    // read as "R&D". This is done before the number's own '&' is put in front.
    label.Replace("&", "&&");
    // The id carries the list index, from which OnRecentFile finds the path again; the label is
    // shortened and cannot serve for that. Index 0 shows as 1.
    m_pFileMenu->Insert(position + i, ID_FILE_MRU_FILE1 + static_cast<int>(i),
                        wxString::Format("&%zu %s", i + 1, label), U8(RECENT_FILE_PROMPT));
  }
}

void CMainFrame::OnFileNew(wxCommandEvent&) { NewDocument(); }

void CMainFrame::OnFileOpen(wxCommandEvent&) {
  CFileChooser chooser(this, U8("打开"), wxEmptyString, U8(DOCUMENT_FILTER), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  StartInProgramFolder(chooser);
  if (chooser.ShowModal() != wxID_OK) return;
  // Remembered before the file is opened, so the next chooser starts in this folder even when the
  // user cancels the save prompt or the open fails.
  RememberProgramFile(chooser.GetPath());
  OpenDocumentFile(chooser.GetPath());
}

void CMainFrame::StartInProgramFolder(wxFileDialog& chooser) const {
  const std::string folder = velkor::FolderFor(m_pView->m_settings, velkor::FILE_KIND_SOURCE);
  // With no folder remembered, the chooser keeps its own starting folder.
  if (!folder.empty()) chooser.SetDirectory(wxString::FromUTF8(folder));
}

// Updates the settings held by the view and then has them kept. FILE_KIND_SOURCE must be the same
// kind that StartInProgramFolder asks for, or the chooser would not start in this folder.
void CMainFrame::RememberProgramFile(const wxString& path) {
  velkor::RememberFile(m_pView->m_settings, velkor::FILE_KIND_SOURCE, path.utf8_string());
  velkor::KeepWorkflowSettings(m_pView->m_settings);
}

void CMainFrame::OnFileSave(wxCommandEvent&) { m_pDocument->DoFileSave(); }

void CMainFrame::OnFileSaveAs(wxCommandEvent&) { m_pDocument->DoSave(wxEmptyString); }

void CMainFrame::OnFilePrintSetup(wxCommandEvent&) {
  wxPageSetupDialogData data(TheApp().GetPrintData());
  wxPageSetupDialog dialog(this, &data);
  if (dialog.ShowModal() == wxID_OK) {
    // Read from the dialog, which works on its own copy: the local data does not receive the
    // user's changes. After a cancel the application's print data stays as it was.
    TheApp().GetPrintData() = dialog.GetPageSetupDialogData().GetPrintData();
  }
}

void CMainFrame::OnRecentFile(wxCommandEvent& event) {
  const std::size_t index = static_cast<std::size_t>(event.GetId() - ID_FILE_MRU_FILE1);
  // The bound id range is as long as the list can get, but the list may be shorter, so an index
  // past its end is ignored.
  if (index < m_recentFiles.GetCount()) OpenDocumentFile(m_recentFiles.GetHistoryFile(index));
}

void CMainFrame::OnAppAbout(wxCommandEvent&) { CAboutDlg().DoModal(this); }

void CMainFrame::OnToggleBar(wxCommandEvent& event) {
  wxWindow* bar = event.GetId() == ID_VIEW_TOOLBAR ? static_cast<wxWindow*>(GetToolBar())
                                                   : static_cast<wxWindow*>(GetStatusBar());
  bar->Show(!bar->IsShown());
  // Showing or hiding a bar does not by itself lay the frame out again; the size event makes the
  // view take up or give back the bar's room.
  SendSizeEvent();
}

void CMainFrame::OnUpdateToggleBar(wxUpdateUIEvent& event) {
  const wxWindow* bar = event.GetId() == ID_VIEW_TOOLBAR ? static_cast<wxWindow*>(GetToolBar())
                                                         : static_cast<wxWindow*>(GetStatusBar());
  // The check mark follows the bar's real state, so OnToggleBar need not set it.
  event.Check(bar->IsShown());
}

// Close() arrives here with a veto allowed and leads to the save prompt; a cancelled prompt vetoes
// the event and the window stays. Close(true) cannot be vetoed, so it skips the prompt. The splash
// is hidden first, before any prompt opens.
void CMainFrame::OnClose(wxCloseEvent& event) {
  CSplashWnd::HideSplash();
  if (event.CanVeto() && !m_pDocument->SaveModified()) {
    event.Veto();
    return;
  }
  // Made to end without asking: what the user did not save waits for the
  // next start.
  if (!event.CanVeto()) m_pDocument->KeepRecoveryCopy();
  // Handling the close event replaces wx's default, so the frame must be destroyed here. wx
  // deletes a top-level window only later, when its pending events are done.
  Destroy();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
  // One document at a time: the first file dropped is the one opened.
  if (event.GetNumberOfFiles() > 0) OpenDocumentFile(event.GetFiles()[0]);
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
  // Lets wx carry on with its own idle work, which this handler would otherwise cut off.
  event.Skip();
  wxStatusBar* statusBar = GetStatusBar();
  if (statusBar == nullptr) return;
  for (const Indicator& indicator : INDICATORS) {
    // For the lock keys wxGetKeyState tells whether the lock is on, not whether the key is held
    // down.
    const wxString text = wxGetKeyState(indicator.key) ? U8(indicator.text) : wxString();
    // Idle events come often; comparing first avoids repainting a pane whose text has not changed.
    if (statusBar->GetStatusText(indicator.pane) != text) statusBar->SetStatusText(text, indicator.pane);
  }
}

// The least a wxWidgets program can be with the desktop program's main
// window: a frame of the same size with the same menu bar texts, a toolbar
// of as many stock pictures, a status bar of as many panes and the same
// styled text control, wrapping long lines. Nothing else: no document, no
// checker, no configuration, no controller link. The window benchmark times
// its start and weighs its memory beside VelkorPC's.

#include <vector>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/toolbar.h>

namespace {

// Menu titles and their items; nullptr is a separator.
struct MenuTexts {
  const char* title;
  std::vector<const char*> items;
};
const MenuTexts MENUS[] = {
    {"文件(&F)",
     {"新建(&N)\tCtrl+N", "打开(&O)...\tCtrl+O", "保存(&S)\tCtrl+S", "另存为(&A)...", nullptr, "载入(L)...", nullptr,
      "打印(&P)...\tCtrl+P", "打印预览(&V)", "打印设置(&R)...", nullptr, "最近文件", nullptr, "退出(&X)"}},
    {"编辑(&E)",
     {"撤消(&U)\tCtrl+Z", nullptr, "剪切(&T)\tCtrl+X", "复制(&C)\tCtrl+C", "粘贴(&P)\tCtrl+V", nullptr,
      "重做(&R)\tCtrl+Y", "查找(&F)...\tCtrl+F", "查找下一个(&N)\tF3", "替换(&E)...\tCtrl+H", "转到行(&G)...\tCtrl+G",
      "全选(&A)\tCtrl+A", "下一个错误(&X)\tF4"}},
    {"工具(&T)", {"程序编译\tF8", "寄存器设置"}},
    {"控制器会话(&L)", {"串口设置", "连接控制器", "下载程序", "下载参数", "下载液晶画面", "断开连接"}},
    {"查看(&V)", {"工具栏(&T)", "状态栏(&S)", "信息窗口", nullptr, "字体(&O)..."}},
    {"帮助(&H)", {"关于 VelkorPC...", nullptr, "指令参考(&I)"}},
};

const char* const TOOLS[] = {wxART_NEW,   wxART_FILE_OPEN, wxART_FILE_SAVE, nullptr, wxART_CUT,  wxART_COPY,
                             wxART_PASTE, nullptr,         wxART_PRINT,     nullptr, wxART_HELP};
constexpr int STATUS_PANES = 5;

wxMenuBar* MakeMenuBar() {
  auto* bar = new wxMenuBar();
  for (const MenuTexts& menuTexts : MENUS) {
    auto* menu = new wxMenu();
    for (const char* item : menuTexts.items) {
      if (item == nullptr) menu->AppendSeparator(); else menu->Append(wxID_ANY, wxString::FromUTF8(item));
    }
    bar->Append(menu, wxString::FromUTF8(menuTexts.title));
  }
  return bar;
}

void FillToolBar(wxToolBar* toolBar) {
  toolBar->SetToolBitmapSize(wxSize(16, 15));
  for (const char* art : TOOLS) {
    if (art == nullptr) {
      toolBar->AddSeparator();
      continue;
    }
    toolBar->AddTool(wxID_ANY, wxEmptyString, wxArtProvider::GetBitmap(art, wxART_TOOLBAR));
  }
  toolBar->Realize();
}

class CMinimalEditorApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "MinimalEditor", wxDefaultPosition, wxSize(760, 560));
    frame->SetMenuBar(MakeMenuBar());
    FillToolBar(frame->CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL));
    frame->CreateStatusBar(STATUS_PANES);
    auto* editor = new wxStyledTextCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    editor->SetWrapMode(wxSTC_WRAP_WORD);
    frame->Centre();
    frame->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(CMinimalEditorApp);

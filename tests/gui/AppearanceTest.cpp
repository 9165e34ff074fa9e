// What a person sees of the program: boxes large enough for their text,
// Chinese toolkit texts under a C locale, only the menus' own shortcuts, the
// progress window, the caret after a failed compile, the status messages,
// file choosers within the screen.

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "GuiTestSupport.h"
#include "support/TempDir.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorApp.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

// The pixels a single-line box needs to show `text` whole: the text, the
// box's padding and frame, one pixel for the caret after the last character.
wxSize NeededSize(wxTextCtrl* box, const wxString& text) {
  GtkStyleContext* style = gtk_widget_get_style_context(box->GetHandle());
  const GtkStateFlags state = gtk_style_context_get_state(style);
  GtkBorder padding{}, border{};
  gtk_style_context_get_padding(style, state, &padding);
  gtk_style_context_get_border(style, state, &border);
  const wxSize extent = box->GetTextExtent(text);
  return {extent.x + padding.left + padding.right + border.left + border.right + 1,
          extent.y + padding.top + padding.bottom + border.top + border.bottom};
}

// Every box named NAME0 .. NAME<count-1> in `dialog`, filled with `text`:
// the names of those too small for it, with both sizes.
std::vector<std::string> BoxesTooSmall(wxWindow* dialog, const char* name, int count, const wxString& text) {
  std::vector<std::string> small;
  for (int i = 0; i < count; ++i) {
    auto* box = wxDynamicCast(dialog->FindWindow(XRCID(wxString::Format("%s%d", name, i))), wxTextCtrl);
    if (box == nullptr) {
      small.push_back(wxString::Format("%s%d missing", name, i).utf8_string());
      continue;
    }
    box->ChangeValue(text);
    const wxSize needed = NeededSize(box, text);
    const wxSize size = box->GetSize();
    if (needed.x > size.x || needed.y > size.y) {
      small.push_back(wxString::Format("%s%d needs %dx%d, has %dx%d", name, i, needed.x, needed.y, size.x, size.y)
                          .utf8_string());
    }
  }
  return small;
}

// The text a button shows, without its mnemonic mark.
std::string ButtonText(GtkWidget* button) {
  if (button == nullptr) return "(none)";
  std::string text;
  std::function<void(GtkWidget*)> collect = [&](GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) text += gtk_label_get_text(GTK_LABEL(widget));
    if (GTK_IS_CONTAINER(widget)) {
      GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
      for (GList* child = children; child != nullptr; child = child->next) collect(GTK_WIDGET(child->data));
      g_list_free(children);
    }
  };
  collect(button);
  return text;
}

// Key names GTK has bound to the menu item, as "<Primary>q".
std::vector<std::string> GtkShortcuts(wxMenuItem* item) {
  std::vector<std::string> names;
  GList* closures = gtk_widget_list_accel_closures(item->GetMenuItem());
  for (GList* entry = closures; entry != nullptr; entry = entry->next) {
    auto* closure = static_cast<GClosure*>(entry->data);
    GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
    if (group == nullptr) continue;
    const GtkAccelKey* key = gtk_accel_group_find(
        group, [](GtkAccelKey*, GClosure* found, gpointer wanted) -> gboolean { return found == wanted; }, closure);
    if (key == nullptr) continue;
    gchar* name = gtk_accelerator_name(key->accel_key, key->accel_mods);
    names.push_back(name);
    g_free(name);
  }
  g_list_free(closures);
  return names;
}

// A file chooser: records its title, whether it saves (a typed name is
// accepted) and whether it would ask before replacing a file; cancels.
class RecordChooser : public wxExpectModalBase<wxFileDialog, RecordChooser> {
 public:
  struct Seen {
    std::string title;
    bool save;
    bool asksToReplace;
    bool operator==(const Seen&) const = default;
  };
  explicit RecordChooser(std::vector<Seen>* seen) : m_seen(seen) {}

 protected:
  int OnInvoked(wxFileDialog* dialog) const override {
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog->m_widget);
    const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog->m_widget));
    m_seen->push_back({title != nullptr ? title : "",
                       gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE,
                       gtk_file_chooser_get_do_overwrite_confirmation(chooser) != FALSE});
    return wxID_CANCEL;
  }

 private:
  std::vector<Seen>* m_seen;
};

void PrintTo(const RecordChooser::Seen& seen, std::ostream* out) {
  *out << seen.title << (seen.save ? " save" : " open") << (seen.asksToReplace ? " asks" : "");
}

class AppearanceTest : public GuiTest {
 protected:
  void StartWith(const std::string& text) {
    const std::string path = m_dir.File("prog.qzc");
    WriteFileBytes(path, text);
    ASSERT_NE(Start({"-Embedding", path}), nullptr);
  }
};

TEST_F(AppearanceTest, EveryCellNameAndValueBoxShowsItsWholeText) {
  for (const char* name : {"IDD_SET_PAR", "IDD_SET_BYTE"}) GTestModalHook::RealDialogs().insert(name);
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  std::vector<std::string> tooSmall;
  auto look = [&](wxWindow* dialog, std::initializer_list<std::tuple<const char*, int, const char*>> boxes) {
    for (const auto& [name, count, text] : boxes) {
      for (const std::string& small : BoxesTooSmall(dialog, name, count, wxString::FromUTF8(text))) {
        tooSmall.push_back(small);
      }
    }
    wxDynamicCast(dialog, wxDialog)->EndModal(wxID_CANCEL);
  };
  CSetParDlg& registers = View()->m_dlgSetPar;
  CSetByteDlg& characters = View()->m_dlgSetByte;
  WhenShown([&] { return registers.GetWindow() != nullptr && registers.GetWindow()->IsShown(); },
            [&] { look(registers.GetWindow(), {{"IDC_PAR_NAME", 24, "S0000"}, {"IDC_PAR_VALUE", 24, "-88888888"}}); });
  RunCommand(m_pFrame, ID_SET_PAR);
  // The widest character a cell holds, and a Chinese one.
  for (const char* cell : {"W", "M", "中"}) {
    WhenShown([&] { return characters.GetWindow() != nullptr && characters.GetWindow()->IsShown(); },
              [&] { look(characters.GetWindow(), {{"IDC_CHAR_CELL", 32, cell}}); });
    RunCommand(m_pFrame, ID_SET_BYTE);
  }
  EXPECT_EQ(tooSmall, std::vector<std::string>());
}

TEST_F(AppearanceTest, FileChoosersHaveChineseTitlesAndTakeWhatTheirBoxesNeed) {
  for (const char* name : {"IDD_SET_BYTE", "IDD_LOAD_CUT"}) GTestModalHook::RealDialogs().insert(name);
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  std::vector<RecordChooser::Seen> seen;
  auto browseIn = [this](std::function<wxDialog*()> window, const char* button) {
    WhenShown([window] { return window() != nullptr && window()->IsShown(); }, [window, button] {
      ClickButton(window(), button);
      window()->EndModal(wxID_CANCEL);
    });
  };
  browseIn([this] { return View()->m_dlgSetByte.GetWindow(); }, "IDC_CHAR_BROWSE");
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_SET_BYTE), RecordChooser(&seen));
  browseIn([this] { return View()->m_dlgLoadCut.GetWindow(); }, "IDC_CUT_BROWSE");
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_LOAD_CUT), RecordChooser(&seen));
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_OPEN), RecordChooser(&seen));
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_FILE_SAVE_AS), RecordChooser(&seen));
  EXPECT_EQ(seen, (std::vector<RecordChooser::Seen>{
                      {"选择字符文件", true, false},  // an existing table loads without a question
                      {"选择CUT文件", true, false},  // a name that does not exist yet is taken
                      {"打开", false, false},
                      {"另存为", true, true},
                  }));
}

// GTK sizes its file chooser from the font: at 13 points it would reach past
// this 1280 x 1024 screen, and without a window manager nothing shrinks it.
TEST_F(AppearanceTest, FileChooserStaysWithinTheScreenWithALargerFont) {
  GtkSettings* settings = gtk_settings_get_default();
  gchar* font = nullptr;
  g_object_get(settings, "gtk-font-name", &font, nullptr);
  g_object_set(settings, "gtk-font-name", "Sans 13", nullptr);
  GTestModalHook::RealDialogs().insert(wxFileDialogNameStr);
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  wxRect chooser;
  WhenShown([] { return NativeDialog() != nullptr; }, [&] {
    chooser = SettledFrameExtents(GTK_WIDGET(NativeDialog()));
    gtk_dialog_response(NativeDialog(), GTK_RESPONSE_CANCEL);
  });
  RunCommand(m_pFrame, ID_FILE_OPEN);
  g_object_set(settings, "gtk-font-name", font, nullptr);
  g_free(font);
  const wxRect screen = wxDisplay(0U).GetGeometry();
  EXPECT_TRUE(screen.Contains(chooser)) << "chooser at " << chooser.x << "," << chooser.y << " " << chooser.width
                                        << "x" << chooser.height;
  EXPECT_GT(chooser.width, screen.width * 3 / 4);  // shrunk to fit, not to a corner of the screen
}

TEST_F(AppearanceTest, SavePromptButtonsAreChineseUnderTheCLocale) {
  ASSERT_STREQ(std::getenv("LC_ALL"), "C");
  GTestModalHook::RealDialogs().insert("message");
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  TypeText(View(), "END");
  std::vector<std::string> buttons;
  WhenShown([] { return NativeDialog() != nullptr; }, [&] {
    GtkDialog* box = NativeDialog();
    for (int response : {GTK_RESPONSE_YES, GTK_RESPONSE_NO, GTK_RESPONSE_CANCEL}) {
      buttons.push_back(ButtonText(gtk_dialog_get_widget_for_response(box, response)));
    }
    gtk_dialog_response(box, GTK_RESPONSE_CANCEL);
  });
  RunCommand(m_pFrame, ID_FILE_NEW);
  EXPECT_EQ(buttons, (std::vector<std::string>{"是(Y)", "否(N)", "取消(C)"}));
  EXPECT_EQ(m_pFrame->GetTitle().utf8_string(), "*无标题 - VelkorPC");  // cancelled: the text stays
}

TEST_F(AppearanceTest, OnlyTheShortcutsOfTheMenuTextsReachACommand) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  std::vector<std::string> unexpected;
  wxMenuBar* bar = m_pFrame->GetMenuBar();
  for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
    for (wxMenuItem* item : bar->GetMenu(i)->GetMenuItems()) {
      if (item->IsSeparator() || item->GetItemLabel().Contains('\t')) continue;
      for (const std::string& shortcut : GtkShortcuts(item)) {
        unexpected.push_back(item->GetItemLabel().utf8_string() + " " + shortcut);
      }
    }
  }
  EXPECT_EQ(unexpected, std::vector<std::string>());

  // Ctrl+Q, as a person presses it: the program stays.
  View()->SetFocus();
  Pump(100);
  wxUIActionSimulator keys;
  keys.Char('q', wxMOD_CONTROL);
  Pump(300);
  ASSERT_EQ(TheApp().GetMainFrame(), m_pFrame);
  EXPECT_TRUE(m_pFrame->IsShown());
  EXPECT_FALSE(m_pFrame->IsBeingDeleted());
}

TEST_F(AppearanceTest, ProgressBarFillsItsCaptionOnlyWindowOverTheDownloadDialog) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  wxDialog owner(m_pFrame, wxID_ANY, "download", wxPoint(40, 60), wxSize(400, 300));
  owner.Show();
  Pump(50);
  CProcessDlg progress;
  progress.Create(&owner);
  progress.SetRange(64);
  Pump(100);
  wxDialog* window = progress.GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetClientSize(), window->ConvertDialogToPixels(wxSize(170, 15)));
  EXPECT_EQ(progress.m_ctrlProgress->GetRect(), wxRect(wxPoint(0, 0), window->GetClientSize()));
  // The trough the theme draws takes the bar's height, not a thin line.
  GtkWidget* bar = progress.m_ctrlProgress->GetHandle();
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_height(bar, &minimum, &natural);
  EXPECT_GE(minimum, window->GetClientSize().y - 2);
  EXPECT_FALSE(gtk_window_get_deletable(GTK_WINDOW(window->GetHandle())));
  const wxPoint ownerCentre = owner.GetScreenRect().GetPosition() + owner.GetSize() / 2;
  const wxPoint centre = window->GetScreenRect().GetPosition() + window->GetSize() / 2;
  EXPECT_LE(std::abs(centre.x - ownerCentre.x), 2);
  EXPECT_LE(std::abs(centre.y - ownerCentre.y), 2);
  progress.Destroy();
}

TEST_F(AppearanceTest, AFailedCompileLeavesTheCaretOnTheFaultyLine) {
  // Program line 2 (the faulty one) is editor line 5: a comment and two
  // blank lines come first.
  StartWith("' blink\r\n\r\nSTART:  SETB O2\r\n\r\n        BOGUS 1\r\n        END\r\n");
  GTestModalHook::RealDialogs().insert("IDD_TRANSLATE");
  WhenShown([this] { return View()->m_dlgTranslate.GetWindow() != nullptr; },
            [this] {
              View()->m_dlgTranslate.m_strTarget = wxString::FromUTF8(m_dir.File("prog.qzo"));
              ClickButton(View()->m_dlgTranslate.GetWindow(), "IDC_COMPILE");
            });
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_TRANSLATE), ExpectMessage(&m_messages));
  Pump(100);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "第 2 行程序命令错误！");
  long column = -1, line = -1;
  View()->PositionToXY(View()->GetInsertionPoint(), &column, &line);
  EXPECT_EQ(line + 1, 5);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(StatusText(PANE_LINE_NUMBER), "行号： 5");
}

TEST_F(AppearanceTest, EditorTextKeepsAMarginFromTheLeftEdge) {
  StartWith("END\r\n");
  EXPECT_GE(View()->GetMarginLeft(), 3);
}

// The input method a context takes at its next use, for `window`.
std::string InputMethodOf(GtkIMContext* context, GdkWindow* window) {
  gtk_im_context_set_client_window(context, window);
  gtk_im_context_focus_in(context);
  gtk_im_context_focus_out(context);
  const char* id = gtk_im_multicontext_get_context_id(GTK_IM_MULTICONTEXT(context));
  return id == nullptr ? std::string() : id;
}

// The main window opens its first drawing without the input method, which
// for a Chinese locale means reading a whole compose table; once drawn, the
// editor takes the one GTK chooses, as any new input context does, and the
// toolkit's setting is the session's again.
TEST_F(AppearanceTest, OnceDrawnTheEditorTakesTheInputMethodGtkChooses) {
  GtkSettings* settings = gtk_settings_get_default();
  auto setting = [settings] {
    gchar* module = nullptr;
    g_object_get(settings, "gtk-im-module", &module, nullptr);
    const std::string value = module == nullptr ? std::string() : module;
    g_free(module);
    return value;
  };
  const std::string before = setting();
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  EXPECT_EQ(setting(), before);
  GdkWindow* window = gtk_widget_get_window(View()->GetHandle());
  ASSERT_NE(window, nullptr);
  GtkIMContext* fresh = gtk_im_multicontext_new();
  const std::string chosen = InputMethodOf(fresh, window);
  gtk_im_context_set_client_window(fresh, nullptr);
  g_object_unref(fresh);
  EXPECT_FALSE(chosen.empty());
  EXPECT_EQ(InputMethodOf(View()->m_imContext, window), chosen);
}

}  // namespace
}  // namespace velkor::test

// Printing the text: rows wrap at the page width and pages follow the rows;
// the print, page setup and preview windows open over the program.

#include <gtk/gtk.h>

#include <wx/print.h>

#include "GuiTestSupport.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"
#include "ui/CVelkorPrintout.h"

namespace velkor::test {
namespace {

// Pages of `text` on an A4 page of a 600 dpi printer.
int PagesFor(const wxString& text) {
  CVelkorPrintout printout(text, "t");
  printout.SetPPIScreen(96, 96);
  printout.SetPPIPrinter(600, 600);
  printout.SetPageSizePixels(4961, 7016);
  printout.OnPreparePrinting();
  int minPage = 0, maxPage = 0, from = 0, to = 0;
  printout.GetPageInfo(&minPage, &maxPage, &from, &to);
  EXPECT_EQ(minPage, 1);
  EXPECT_EQ(to, maxPage);
  EXPECT_TRUE(printout.HasPage(maxPage));
  EXPECT_FALSE(printout.HasPage(maxPage + 1));
  return maxPage;
}

TEST(PrintoutTest, LongTextTakesMorePagesAndALongLineWrapsOntoMoreRows) {
  wxString page, tenPages;
  for (int i = 0; i < 40; ++i) page << "SETB O2\n";
  for (int i = 0; i < 10; ++i) tenPages << page;
  EXPECT_EQ(PagesFor(""), 1);
  EXPECT_EQ(PagesFor(page), 1);
  const int pages = PagesFor(tenPages);  // 400 rows: several pages, however tall a row prints
  EXPECT_GE(pages, 5);
  EXPECT_LE(pages, 10);
  // One source line of 10,000 characters wraps into far more than a page of rows.
  EXPECT_GE(PagesFor(wxString(wxUniChar('A'), 10000)), 2);
}

}  // namespace
}  // namespace velkor::test

namespace velkor::test {
namespace {

// GTK's own print and page setup dialogs open over the program and a cancel
// returns to it.
TEST_F(GuiTest, PrintAndPageSetupOpenTheToolkitsDialogs) {
  GTestModalHook::RealDialogs().insert(wxDialogNameStr);
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  View()->ChangeValue("SETB O2\nEND\n");
  std::vector<std::string> titles;
  for (int command : {velkor::ui::ID_FILE_PRINT, velkor::ui::ID_FILE_PRINT_SETUP}) {
    WhenShown([] { return NativeDialog() != nullptr; }, [&] {
      titles.push_back(gtk_window_get_title(GTK_WINDOW(NativeDialog())));
      gtk_dialog_response(NativeDialog(), GTK_RESPONSE_CANCEL);
    });
    RunCommand(m_pFrame, command);
    Pump(20);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"打印", "页面设置"}));
  EXPECT_EQ(View()->GetValue(), "SETB O2\nEND\n");
}

TEST_F(GuiTest, PrintPreviewShowsTheTextInItsOwnWindow) {
  ASSERT_NE(Start({"-Embedding"}), nullptr);
  wxString text;
  for (int i = 0; i < 200; ++i) text << "SETB O2\n";
  View()->ChangeValue(text);
  RunCommand(m_pFrame, velkor::ui::ID_FILE_PRINT_PREVIEW);
  wxPreviewFrame* preview = nullptr;
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* frame = dynamic_cast<wxPreviewFrame*>(window)) preview = frame;
  }
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetTitle().utf8_string(), "打印预览");
  preview->Close(true);
  Pump(20);
}

}  // namespace
}  // namespace velkor::test

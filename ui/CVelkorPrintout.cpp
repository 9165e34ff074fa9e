/*
 * Turns the program text into rows that fit the page width and draws them page by page.
 * OnPreparePrinting does all the measuring and fills the rows and page starts; the page count and
 * the drawing only read them, so it has to run first. Measuring and drawing both work in screen
 * pixels with the same font, which keeps the wrapping valid on the printer.
 */
#include "ui/CVelkorPrintout.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/dcmemory.h>

namespace {

constexpr int DEFAULT_SCREEN_PPI = 96;
constexpr double MARGIN_INCHES = 0.75;  // all round
constexpr int FONT_POINTS = 10;
constexpr int TAB_WIDTH = 8;

wxString ExpandTabs(const wxString& line) {
  wxString expanded;
  for (wxUniChar ch : line) {
    if (ch == '\t') {
      // Fills up to the next multiple of eight: after "ab" a tab adds 6 blanks, and at column 8 it
      // adds a full 8.
      expanded.append(TAB_WIDTH - expanded.length() % TAB_WIDTH, ' ');
    } else {
      expanded += ch;
    }
  }
  return expanded;
}

}  // namespace

CVelkorPrintout::CVelkorPrintout(const wxString& text, const wxString& title)
    : wxPrintout(title), m_text(text) {}

void CVelkorPrintout::ComputeArea() {
  // The page in screen pixels, so text measured on the screen paginates as
  // it prints (the print DC is mapped the same way, see PrepareDC).
  int screenX = 0, screenY = 0;
  GetPPIScreen(&screenX, &screenY);
  // A resolution of zero would shrink the margins and the area to nothing.
  if (screenX <= 0 || screenY <= 0) screenX = screenY = DEFAULT_SCREEN_PPI;
  int printerX = 0, printerY = 0;
  GetPPIPrinter(&printerX, &printerY);
  int pixelsX = 0, pixelsY = 0;
  GetPageSizePixels(&pixelsX, &pixelsY);
  // Without a printer's figures, an A4 page.
  const double inchesWide = printerX > 0 && pixelsX > 0 ? static_cast<double>(pixelsX) / printerX : 8.27;
  const double inchesHigh = printerY > 0 && pixelsY > 0 ? static_cast<double>(pixelsY) / printerY : 11.69;
  const int marginX = static_cast<int>(MARGIN_INCHES * screenX);
  const int marginY = static_cast<int>(MARGIN_INCHES * screenY);
  const int width = static_cast<int>(inchesWide * screenX) - 2 * marginX;
  const int height = static_cast<int>(inchesHigh * screenY) - 2 * marginY;
  // At 96 pixels per inch, a page of 4960 pixels at 600 per inch is 793 wide, less two margins of
  // 72 leaves 649. The area never falls below one inch each way, however small the page.
  m_area = wxRect(marginX, marginY, std::max(width, screenX), std::max(height, screenY));
}

void CVelkorPrintout::PrepareDC(wxDC& dc) {
  MapScreenSizeToPage();
  dc.SetFont(wxFontInfo(FONT_POINTS).Family(wxFONTFAMILY_MODERN));
  dc.SetTextForeground(*wxBLACK);
}

void CVelkorPrintout::WrapLine(wxDC& dc, const wxString& line) {
  const wxString expanded = ExpandTabs(line);
  if (expanded.empty()) {
    // An empty line still takes up a row, so blank lines of the program show on paper.
    m_rows.emplace_back();
    return;
  }
  wxArrayInt widths;  // widths[i]: extent of the first i + 1 characters
  dc.GetPartialTextExtents(expanded, widths);
  std::size_t start = 0;
  int offset = 0;
  while (start < expanded.length()) {
    // Widths count from the start of the line, so the offset takes off what earlier rows used.
    // With an area of 100 and characters of 30, five characters give 30 to 150: the first row
    // takes three (90), the second the other two (150 - 90 = 60).
    std::size_t end = start;
    while (end < expanded.length() && widths[end] - offset <= m_area.width) ++end;
    // Also guarantees that each pass moves on, so the loop ends.
    if (end == start) ++end;  // a character wider than the page still prints
    m_rows.push_back(expanded.Mid(start, end - start));
    offset = widths[end - 1];
    start = end;
  }
}

void CVelkorPrintout::OnPreparePrinting() {
  // Paginated on a screen DC: a preview asks for the page count before it
  // hands out a DC of its own.
  ComputeArea();
  wxBitmap pixel(1, 1);
  wxMemoryDC dc(pixel);
  dc.SetFont(wxFontInfo(FONT_POINTS).Family(wxFONTFAMILY_MODERN));
  // At least 1, as the next line divides by it.
  m_nRowHeight = std::max(dc.GetCharHeight(), 1);
  m_nRowsPerPage = std::max(m_area.height / m_nRowHeight, 1);
  m_rows.clear();
  m_pageStarts.clear();
  // The '\0' turns off wxSplit's escape character; by default a backslash before a line break
  // would join two lines.
  for (const wxString& line : wxSplit(m_text, '\n', '\0')) WrapLine(dc, line);
  for (std::size_t row = 0; row < m_rows.size(); row += static_cast<std::size_t>(m_nRowsPerPage)) {
    m_pageStarts.push_back(row);
  }
  // A text without rows still prints as one blank page.
  if (m_pageStarts.empty()) m_pageStarts.push_back(0);
}

bool CVelkorPrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (dc == nullptr || !HasPage(page)) return false;
  PrepareDC(*dc);
  const std::size_t first = m_pageStarts[static_cast<std::size_t>(page - 1)];
  // The last page may be short: 130 rows at 60 a page start at 0, 60 and 120, and page 3 stops at
  // 130.
  const std::size_t last = std::min(m_rows.size(), first + static_cast<std::size_t>(m_nRowsPerPage));
  int y = m_area.y;
  for (std::size_t row = first; row < last; ++row, y += m_nRowHeight) {
    dc->DrawText(m_rows[row], m_area.x, y);
  }
  return true;
}

bool CVelkorPrintout::HasPage(int page) { return page >= 1 && page <= GetPageCount(); }

void CVelkorPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  *minPage = 1;
  *maxPage = GetPageCount();
  *pageFrom = 1;
  *pageTo = GetPageCount();
}

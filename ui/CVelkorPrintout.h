#pragma once
// Prints the program text: the lines wrapped at the page width, as many rows
// per page as fit between the margins.

#include <vector>

#include <wx/print.h>
#include <wx/string.h>

class CVelkorPrintout : public wxPrintout {
 public:
  CVelkorPrintout(const wxString& text, const wxString& title);

  void OnPreparePrinting() override;
  bool OnPrintPage(int page) override;
  bool HasPage(int page) override;
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

  int GetPageCount() const { return static_cast<int>(m_pageStarts.size()); }

 private:
  void ComputeArea();
  void PrepareDC(wxDC& dc);
  void WrapLine(wxDC& dc, const wxString& line);

  wxString m_text;
  std::vector<wxString> m_rows;
  std::vector<std::size_t> m_pageStarts;  // index of each page's first row
  wxRect m_area;                          // printable area in screen pixels
  int m_nRowHeight = 1;
  int m_nRowsPerPage = 1;
};

#pragma once
// The About box: version, purpose and a word of thanks.

class wxWindow;

class CAboutDlg {
 public:
  int DoModal(wxWindow* parent);
};

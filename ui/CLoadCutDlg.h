#pragma once
// The cut file dialog: the user picks a CAXA cut file and states a pulse
// coefficient in pulses per millimetre. Its load button converts nothing yet:
// the dialog only collects a path and a number and shows them. The object
// keeps both for the whole run; its window exists only while it is open.

#include <wx/dialog.h>
#include <wx/string.h>

class CLoadCutDlg {
 public:
  int DoModal(wxWindow* parent);

  wxDialog* GetWindow() const { return m_pWnd; }

  // The coefficient as the edit shows it: at most 6 significant digits.
  static wxString FormatCoefficient(float value);

  wxString m_strPath;        // the chosen cut file, set by the browse
  float m_fPulseCoef = 0.0f;  // pulses per millimetre, 0 .. 99999

 private:
  void OnBrowse(wxCommandEvent& event);
  void Refresh();

  wxDialog* m_pWnd = nullptr;
};

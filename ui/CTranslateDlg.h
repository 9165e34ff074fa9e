#pragma once
// The compile dialog: the user chooses where the object file goes and starts
// the compile of the text the view handed over. The object keeps the chosen
// target for the whole run; its window exists only while it is open.

#include <string>

#include <wx/dialog.h>
#include <wx/string.h>

namespace velkor {
class IMessageSink;

// The file name the compile dialog's browse offers; "程序.qzo" at start,
// then the name of each file chosen there, for as long as the program runs.
extern std::string g_strTargetName;
}

class CTranslateDlg {
 public:
  // Runs the dialog modally over `parent`; the compile's one message goes to
  // `messages` after the dialog has ended (or, when the target cannot be
  // written, while it stays open).
  int DoModal(wxWindow* parent, velkor::IMessageSink& messages);

  // The window while the dialog runs, else null.
  wxDialog* GetWindow() const { return m_pWnd; }

  std::string m_strSource;  // program text as GBK with CR LF, set before each opening
  wxString m_strTarget;     // object file path, set only through the browse button
  int m_nFaultyLine = 0;    // program line (1-based) the last compile failed on; 0 when none

 private:
  void OnBrowse(wxCommandEvent& event);
  void OnCompile(wxCommandEvent& event);
  void TransferTarget();

  wxDialog* m_pWnd = nullptr;
  velkor::IMessageSink* m_pMessages = nullptr;
};

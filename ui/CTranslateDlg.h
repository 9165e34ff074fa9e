#pragma once
// The compile dialog: the user chooses where the object file goes and starts
// the compile of the text the view handed over. The view proposes the target
// beside the source; a target the user chooses for a source is remembered
// for it, and the object file a compile completes is the one the program
// download offers next. Its window exists only while it is open.

#include <string>

#include <wx/dialog.h>
#include <wx/string.h>

#include "editor/WorkflowSettings.h"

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
  wxString m_strTarget;     // object file path: proposed by the view or chosen through the browse button
  std::string m_strSourcePath;  // the program's file (UTF-8), empty while it has none; set by the view
  velkor::WorkflowSettings* m_pSettings = nullptr;  // what is remembered; set by the view
  int m_nFaultyLine = 0;    // program line (1-based) the last compile failed on; 0 when none
  bool m_bCompiled = false;  // the last compile reached END and wrote m_strTarget whole

 private:
  void OnBrowse(wxCommandEvent& event);
  void OnCompile(wxCommandEvent& event);
  void TransferTarget();

  wxDialog* m_pWnd = nullptr;
  velkor::IMessageSink* m_pMessages = nullptr;
};

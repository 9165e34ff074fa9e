#pragma once
// What can be dropped on the editor: files, which open as the document, and
// text, which goes in where it is dropped, as the control itself would put it.

#include <wx/dnd.h>

class wxStyledTextCtrl;

class CEditorDropTarget : public wxDropTarget {
 public:
  // `editor` outlives this target (it owns it).
  explicit CEditorDropTarget(wxStyledTextCtrl& editor);

  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult result) override;
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult result) override;

 private:
  wxStyledTextCtrl& m_editor;
  wxFileDataObject* m_pFiles;  // owned by the composite
  wxTextDataObject* m_pText;
};

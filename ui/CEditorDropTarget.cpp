/*
 * Takes files and text dropped on the editor through one composite data object, whose received
 * format decides whether OnData() sends a wxDropFilesEvent or uses the control's own text drop.
 */
#include "ui/CEditorDropTarget.h"

#include <wx/stc/stc.h>

CEditorDropTarget::CEditorDropTarget(wxStyledTextCtrl& editor)
    : m_editor(editor), m_pFiles(new wxFileDataObject), m_pText(new wxTextDataObject) {
  auto* both = new wxDataObjectComposite;
  both->Add(m_pFiles, true);
  both->Add(m_pText);
  SetDataObject(both);
}

wxDragResult CEditorDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult result) {
  return m_editor.DoDragOver(x, y, result);
}

wxDragResult CEditorDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult result) {
  // GetData() fills the composite; the received format and the two parts are read only after it.
  if (!GetData()) return wxDragNone;
  auto* both = static_cast<wxDataObjectComposite*>(GetDataObject());
  if (both->GetReceivedFormat() == m_pFiles->GetFormat()) {
    // The frame opens the first file, as for a drop on the frame itself.
    const wxArrayString& files = m_pFiles->GetFilenames();
    // The event takes this array over and frees it with delete[], so it is not freed here.
    auto* names = new wxString[files.size()];
    for (std::size_t i = 0; i < files.size(); ++i) names[i] = files[i];
    wxDropFilesEvent drop(wxEVT_DROP_FILES, static_cast<int>(files.size()), names);
    drop.SetEventObject(&m_editor);
    m_editor.ProcessWindowEvent(drop);
    return wxDragCopy;
  }
  return m_editor.DoDropText(x, y, m_pText->GetText()) ? result : wxDragNone;
}

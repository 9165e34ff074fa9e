#pragma once
// The view's edit control as the editor's rules see it. Ranges are read
// straight from the GTK text buffer, and only the range asked for (wx would
// copy the whole text for any of them); every change of the text, however
// it comes, is reported to the rules just before it happens.

#include <gtk/gtk.h>

#include <wx/textctrl.h>

#include "editor/EditorModel.h"

class CEditorBuffer : public velkor::EditorBuffer {
 public:
  // `control` is multi-line and outlives this object.
  explicit CEditorBuffer(wxTextCtrl& control);
  ~CEditorBuffer() override;
  CEditorBuffer(const CEditorBuffer&) = delete;
  CEditorBuffer& operator=(const CEditorBuffer&) = delete;

  // From now on every change is reported to `model`, which outlives this.
  void ReportChangesTo(velkor::EditorModel* model);
  // While muted, changes are not reported: a whole new text is going in.
  void SetMuted(bool muted) { m_bMuted = muted; }

  long Length() const override;
  std::wstring Range(long from, long to) const override;
  void GetSelection(long* from, long* to) const override;
  long Caret() const override;
  void SetSelection(long from, long to) override;
  void Replace(long from, long to, const std::wstring& text) override;

 private:
  static void OnInsertText(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length, gpointer self);
  static void OnDeleteRange(GtkTextBuffer* buffer, GtkTextIter* start, GtkTextIter* end, gpointer self);
  GtkTextBuffer* TextBuffer() const;

  wxTextCtrl& m_control;
  GtkTextBuffer* m_pTextBuffer = nullptr;  // while changes are reported
  velkor::EditorModel* m_pModel = nullptr;
  bool m_bMuted = false;
};

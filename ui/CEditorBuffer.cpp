/*
 * Joins a wxTextCtrl to the editor's rules through the GtkTextBuffer beneath it. Selection, caret
 * and replacement go through wx, while Range() reads GTK directly. After ReportChangesTo(), GTK's
 * insert-text and delete-range signals reach the static handlers, which pass offsets and text to
 * the model unless muted; a Replace() changes the same buffer, so it is reported too. Positions
 * are character offsets, not bytes.
 */
#include "ui/CEditorBuffer.h"

namespace {

// `length` counts bytes, and a negative one means the text ends at its NUL. With a 32-bit wchar_t,
// "中", three bytes long, becomes one element, in step with GTK's character offsets.
std::wstring WideFromUtf8(const char* text, gssize length) {
  const wxString converted = wxString::FromUTF8(text, length < 0 ? wxString::npos : static_cast<std::size_t>(length));
  return std::wstring(converted.wc_str(), converted.length());
}

}  // namespace

CEditorBuffer::CEditorBuffer(wxTextCtrl& control) : m_control(control) {}

CEditorBuffer::~CEditorBuffer() {
  // GTK holds only the raw `this` given at connection, so the handlers must go before the object
  // does.
  if (m_pTextBuffer != nullptr) g_signal_handlers_disconnect_by_data(m_pTextBuffer, this);
}

GtkTextBuffer* CEditorBuffer::TextBuffer() const {
  // The multi-line control is a scrolled window around a GtkTextView.
  GtkWidget* scrolled = m_control.GetHandle();
  GtkWidget* child = GTK_IS_BIN(scrolled) ? gtk_bin_get_child(GTK_BIN(scrolled)) : nullptr;
  return child != nullptr && GTK_IS_TEXT_VIEW(child) ? gtk_text_view_get_buffer(GTK_TEXT_VIEW(child)) : nullptr;
}

void CEditorBuffer::ReportChangesTo(velkor::EditorModel* model) {
  m_pModel = model;
  m_pTextBuffer = TextBuffer();
  if (m_pTextBuffer == nullptr) return;
  // Connected before the buffer's own handlers: the text is still as it was.
  g_signal_connect(m_pTextBuffer, "insert-text", G_CALLBACK(&CEditorBuffer::OnInsertText), this);
  g_signal_connect(m_pTextBuffer, "delete-range", G_CALLBACK(&CEditorBuffer::OnDeleteRange), this);
}

void CEditorBuffer::OnInsertText(GtkTextBuffer*, GtkTextIter* location, gchar* text, gint length, gpointer self) {
  auto* buffer = static_cast<CEditorBuffer*>(self);
  if (buffer->m_bMuted || buffer->m_pModel == nullptr) return;
  buffer->m_pModel->BeforeInsert(gtk_text_iter_get_offset(location), WideFromUtf8(text, length));
}

void CEditorBuffer::OnDeleteRange(GtkTextBuffer*, GtkTextIter* start, GtkTextIter* end, gpointer self) {
  auto* buffer = static_cast<CEditorBuffer*>(self);
  if (buffer->m_bMuted || buffer->m_pModel == nullptr) return;
  buffer->m_pModel->BeforeRemove(gtk_text_iter_get_offset(start), gtk_text_iter_get_offset(end));
}

long CEditorBuffer::Length() const { return m_control.GetLastPosition(); }

std::wstring CEditorBuffer::Range(long from, long to) const {
  GtkTextBuffer* buffer = TextBuffer();
  if (buffer == nullptr || from >= to) return {};
  GtkTextIter start, end;
  gtk_text_buffer_get_iter_at_offset(buffer, &start, static_cast<gint>(from));
  // GTK takes an offset past the end as the end of the text.
  gtk_text_buffer_get_iter_at_offset(buffer, &end, static_cast<gint>(to));
  // TRUE includes invisible text. The result is a new copy, which is freed below once converted.
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
  std::wstring range = WideFromUtf8(text, -1);
  g_free(text);
  return range;
}

void CEditorBuffer::GetSelection(long* from, long* to) const { m_control.GetSelection(from, to); }

long CEditorBuffer::Caret() const { return m_control.GetInsertionPoint(); }

void CEditorBuffer::SetSelection(long from, long to) { m_control.SetSelection(from, to); }

void CEditorBuffer::Replace(long from, long to, const std::wstring& text) { m_control.Replace(from, to, wxString(text)); }

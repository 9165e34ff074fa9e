/*
 * Keeps the text's length on disk and the undo record in step with the buffer. An edit is
 * announced twice: BeforeEdit names its kind and selection, then BeforeRemove and BeforeInsert
 * report the characters as they change. Both reports must come before the buffer changes, since
 * the removed text and the old selection are read from it. Paste and TrimOverflow change the
 * buffer themselves and leave the length to the reports that Replace brings.
 */
#include "editor/EditorModel.h"

#include <algorithm>

#include "editor/EditorText.h"

namespace velkor {

void EditorModel::Reset(std::size_t diskLength) {
  m_nDiskLength = diskLength;
  m_undo.Clear();
}

// The range is read while it still stands in the buffer. The subtraction is capped, so the
// unsigned length stops at zero instead of wrapping.
void EditorModel::BeforeRemove(long from, long to) {
  const std::wstring removed = m_buffer.Range(from, to);
  m_nDiskLength -= std::min(m_nDiskLength, velkor::DiskLength(removed));
  m_undo.BeforeChange(m_buffer, from, removed, 0);
}

void EditorModel::BeforeInsert(long position, std::wstring_view text) {
  m_nDiskLength += velkor::DiskLength(text);
  m_undo.BeforeChange(m_buffer, position, {}, static_cast<long>(text.size()));
}

void EditorModel::KeyDown(EditorKey key) {
  if (key == KEY_MOVES_CARET) {
    m_undo.CaretMoved();
    return;
  }
  if (key != KEY_BACKSPACE && key != KEY_DELETE) return;
  // Backspace at the start or Delete at the end changes nothing, and must
  // not take the place of the last real edit.
  long from = 0, to = 0;
  m_buffer.GetSelection(&from, &to);
  const bool erases = from != to || (key == KEY_BACKSPACE ? from > 0 : from < m_buffer.Length());
  if (erases) BeforeEdit(EDIT_ERASING);
}

// The selection's bytes count as free, because the insertion replaces it: 5 bytes below the limit
// with 4 bytes selected leaves room for 9.
std::size_t EditorModel::RoomForInsertion() const {
  long from = 0, to = 0;
  m_buffer.GetSelection(&from, &to);
  const std::size_t selected = from == to ? 0 : velkor::DiskLength(m_buffer.Range(from, to));
  const std::size_t used = m_nDiskLength - std::min(selected, m_nDiskLength);
  return EDITOR_TEXT_LIMIT - std::min(used, EDITOR_TEXT_LIMIT);
}

bool EditorModel::Typing(wchar_t ch) {
  if (DiskLengthOf(ch) > RoomForInsertion()) return false;
  BeforeEdit(EDIT_TYPING);
  return true;
}

bool EditorModel::Paste(std::wstring_view text) {
  const std::size_t fitting = CharsFittingInto(text, RoomForInsertion());
  long from = 0, to = 0;
  m_buffer.GetSelection(&from, &to);
  // With a selection, an edit starts even when nothing fits, because Replace then still deletes
  // the selection.
  if (fitting > 0 || from != to) BeforeEdit(EDIT_WHOLE);
  m_buffer.Replace(from, to, std::wstring(text.substr(0, fitting)));
  return fitting == text.size();
}

void EditorModel::BeforeCut() {
  long from = 0, to = 0;
  m_buffer.GetSelection(&from, &to);
  // Without a selection the control cuts nothing.
  if (from != to) BeforeEdit(EDIT_WHOLE);
}

bool EditorModel::TrimOverflow() {
  if (m_nDiskLength <= EDITOR_TEXT_LIMIT) return false;
  std::size_t excess = m_nDiskLength - EDITOR_TEXT_LIMIT;
  // Every character takes at least one byte: no more than `excess` of them
  // before the caret need to go.
  const long caret = m_buffer.Caret();
  const long first = caret - static_cast<long>(std::min(excess, static_cast<std::size_t>(caret)));
  const std::wstring before = m_buffer.Range(first, caret);
  long from = caret;
  // Walks back from the caret by whole characters. With an excess of 1 and a two-byte character
  // before the caret, that character goes and the excess stops at 0.
  while (from > first && excess > 0) {
    --from;
    excess -= std::min(excess, DiskLengthOf(before[static_cast<std::size_t>(from - first)]));
  }
  m_buffer.Replace(from, caret, std::wstring());
  return true;
}

void EditorModel::Undo() {
  if (m_undo.CanUndo()) m_undo.Undo(m_buffer);
}

void EditorModel::BeforeEdit(EditKind kind) {
  long from = 0, to = 0;
  m_buffer.GetSelection(&from, &to);
  m_undo.BeforeEdit(kind, from, to);
}

}  // namespace velkor

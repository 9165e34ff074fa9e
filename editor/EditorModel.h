#pragma once
// The editor's rules, apart from any window: the text limit counted as the
// text would be on disk (GBK bytes, CR LF line breaks) and the undo of the
// last edit operation. The editor view reports every key, typed character,
// paste, cut and change of its text here and does what the answers say; so
// the rules run in tests without a window, and no step copies the document:
// the length on disk follows each change, the selection is measured alone.

#include <cstddef>
#include <string>
#include <string_view>

#include "editor/UndoSnapshot.h"

namespace velkor {

// What a key does to the text, as far as the rules care.
enum EditorKey {
  KEY_OTHER,
  KEY_MOVES_CARET,  // arrows, Home, End, Page Up, Page Down: end a run of edits
  KEY_BACKSPACE,
  KEY_DELETE,
};

class EditorModel {
 public:
  // `buffer` must outlive the model.
  explicit EditorModel(EditorBuffer& buffer) : m_buffer(buffer) {}

  // The buffer holds a new text (New, Open) of `diskLength` bytes on disk:
  // nothing to undo.
  void Reset(std::size_t diskLength);
  // Every change of the text, whatever made it, just before it happens.
  void BeforeRemove(long from, long to);
  void BeforeInsert(long position, std::wstring_view text);

  // Bytes the text takes on disk.
  std::size_t DiskLength() const { return m_nDiskLength; }

  // A key went down (before the control acts on it).
  void KeyDown(EditorKey key);
  // The user clicked into the text.
  void CaretMoved() { m_undo.CaretMoved(); }
  // A character is about to be typed over the selection ("\n" for Enter).
  // False when it does not fit the limit: the control must not get it.
  bool Typing(wchar_t ch);
  // Puts as much of `text` (LF line breaks) as fits the limit in place of
  // the selection. False when some of it was left out.
  bool Paste(std::wstring_view text);
  // The control is about to cut the selection.
  void BeforeCut();
  // After a change that came in past these rules (a middle-click paste, a
  // drop): takes back the characters before the caret that overflow the
  // limit. False when nothing overflowed.
  bool TrimOverflow();

  bool CanUndo() const { return m_undo.CanUndo(); }
  void Undo();

 private:
  // Bytes on disk that the selection may grow to when something replaces it.
  std::size_t RoomForInsertion() const;
  void BeforeEdit(EditKind kind);

  EditorBuffer& m_buffer;
  std::size_t m_nDiskLength = 0;
  UndoSnapshot m_undo;
};

}  // namespace velkor

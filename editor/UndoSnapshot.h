#pragma once
// The editor's undo: one level that toggles, as the classic edit control has
// it. Undo gives back the text (with its selection) as it was before the last
// edit operation; a second Undo gives the edit back.
//
// What makes one operation: a run of typed characters, or a run of Backspace
// and Delete presses, lasts until the caret is moved by the user or an edit of
// another kind comes. Cut, paste and deleting a selection are each an
// operation of their own. Typing over a selection starts a new run.
//
// The kept text is not a copy of the document: it is the one stretch that the
// operation changed, with what stood there before. Every change of the text
// is reported to it, so the stretch grows with the operation and a change that
// came in past the edit rules (a drop, a middle-click paste) is taken back
// with the operation it fell into. Its cost follows the edit, never the
// document's size.

#include <string>
#include <string_view>

namespace velkor {

// The edit control as the editor's rules see it. Positions count characters
// from 0; [from, to) is a range.
class EditorBuffer {
 public:
  virtual ~EditorBuffer() = default;
  virtual long Length() const = 0;
  // The characters of [from, to), and nothing else of the text.
  virtual std::wstring Range(long from, long to) const = 0;
  // The selection; from == to is a caret without a selection.
  virtual void GetSelection(long* from, long* to) const = 0;
  virtual long Caret() const = 0;
  virtual void SetSelection(long from, long to) = 0;
  // Replaces [from, to) by `text`. The change is reported like any other.
  virtual void Replace(long from, long to, const std::wstring& text) = 0;
};

enum EditKind {
  EDIT_TYPING,   // typed characters, Enter and Tab
  EDIT_ERASING,  // Backspace or Delete; with a selection it deletes that
  EDIT_WHOLE,    // cut, paste: always an operation of its own
};

class UndoSnapshot {
 public:
  // The user is about to change the text by an edit of `kind`; [from, to) is
  // the selection, which the edit replaces or deletes when it is not empty.
  // When this starts a new operation, the text as it stands now is what Undo
  // gives back, with this selection.
  void BeforeEdit(EditKind kind, long from, long to);
  // Every change of `buffer`'s text, just before it happens: `removed` (the
  // characters at `position`) gives way to `insertedLength` new ones.
  void BeforeChange(const EditorBuffer& buffer, long position, std::wstring_view removed, long insertedLength);
  // The user moved the caret: the next edit starts a new operation.
  void CaretMoved() { m_run = RUN_NONE; }
  // A new text (New, Open): nothing to undo.
  void Clear();

  bool CanUndo() const { return m_bKept; }
  // Swaps the buffer's text and selection with the kept ones. Call only when
  // CanUndo(). The next edit starts a new operation.
  void Undo(EditorBuffer& buffer);

 private:
  enum Run { RUN_NONE, RUN_TYPING, RUN_ERASING };

  static Run RunAfter(EditKind kind, bool overSelection);

  bool m_bKept = false;     // an operation to undo
  bool m_bChanged = false;  // its stretch below holds something
  bool m_bSwapping = false; // Undo is replacing the stretch: not a change to keep
  long m_start = 0;         // the stretch [m_start, m_end) of the text now...
  long m_end = 0;
  std::wstring m_before;    // ...held this before the operation
  long m_keptFrom = 0;      // the selection before the operation
  long m_keptTo = 0;
  Run m_run = RUN_NONE;
};

}  // namespace velkor

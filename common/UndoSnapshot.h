#pragma once
// The editor's undo: one level that toggles, as the classic edit control has
// it. Before each edit operation the text as it was (with its selection) is
// kept; Undo swaps the shown text with the kept one, so a second Undo gives
// the edit back.
//
// What makes one operation: a run of typed characters, or a run of Backspace
// and Delete presses, lasts until the caret is moved by the user or an edit of
// another kind comes. Cut, paste and deleting a selection are each an
// operation of their own. Typing over a selection starts a new run.

#include <functional>
#include <string>

namespace velkor {

// The editor's content: its text and its selection, as character positions
// (from == to is a caret without a selection).
struct EditorState {
  std::wstring text;
  long from = 0;
  long to = 0;
};

enum EditKind {
  EDIT_TYPING,   // typed characters, Enter and Tab
  EDIT_ERASING,  // Backspace or Delete; with a selection it deletes that
  EDIT_WHOLE,    // cut, paste: always an operation of its own
};

class UndoSnapshot {
 public:
  // The user is about to change the text by an edit of `kind`;
  // `overSelection` says a selection is replaced or deleted by it. When this
  // starts a new operation, `current` is called once and its state kept;
  // when the edit continues the running one, it is not called at all (it may
  // copy a megabyte).
  void BeforeEdit(EditKind kind, bool overSelection, const std::function<EditorState()>& current);
  // The user moved the caret: the next edit starts a new operation.
  void CaretMoved() { m_run = RUN_NONE; }
  // A new text (New, Open): nothing to undo.
  void Clear();

  bool CanUndo() const { return m_bKept; }
  // Keeps `current` and returns the state to show instead. Call only when
  // CanUndo(). The next edit starts a new operation.
  EditorState Undo(EditorState current);

 private:
  enum Run { RUN_NONE, RUN_TYPING, RUN_ERASING };

  static Run RunAfter(EditKind kind, bool overSelection);

  EditorState m_kept;
  bool m_bKept = false;
  Run m_run = RUN_NONE;
};

}  // namespace velkor

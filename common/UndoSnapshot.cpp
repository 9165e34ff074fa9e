/*
 * Keeps one earlier editor state; m_run, carried between calls, decides whether the next edit
 * fetches a new one or leaves it.
 */
#include "common/UndoSnapshot.h"

#include <utility>

namespace velkor {

UndoSnapshot::Run UndoSnapshot::RunAfter(EditKind kind, bool overSelection) {
  switch (kind) {
    case EDIT_TYPING: return RUN_TYPING;
    // Deleting a selection stands alone: the Backspace after it erases anew.
    case EDIT_ERASING: return overSelection ? RUN_NONE : RUN_ERASING;
    case EDIT_WHOLE: break;
  }
  return RUN_NONE;
}

void UndoSnapshot::BeforeEdit(EditKind kind, bool overSelection,
                              const std::function<EditorState()>& current) {
  const Run run = RunAfter(kind, overSelection);
  const bool continues = !overSelection && run != RUN_NONE && run == m_run;
  // Set before the return: typing over a selection leaves RUN_TYPING here, so the next typed
  // character continues that run and keeps its snapshot.
  m_run = run;
  if (continues) return;
  m_kept = current();
  m_bKept = true;
}

void UndoSnapshot::Clear() {
  m_kept = EditorState();
  m_bKept = false;
  m_run = RUN_NONE;
}

EditorState UndoSnapshot::Undo(EditorState current) {
  std::swap(m_kept, current);
  // m_bKept stays true, so a second Undo can swap back.
  m_run = RUN_NONE;
  return current;
}

}  // namespace velkor

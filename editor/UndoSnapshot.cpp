/*
 * Records one edit operation as a changed stretch and its former text, and undoes it by swapping
 * the two. BeforeEdit opens an operation or continues the current run, and BeforeChange then fills
 * in the stretch.
 */
#include "editor/UndoSnapshot.h"

#include <algorithm>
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

void UndoSnapshot::BeforeEdit(EditKind kind, long from, long to) {
  const bool overSelection = from != to;
  const Run run = RunAfter(kind, overSelection);
  // Typing over a selection opens a new operation but still sets the run to typing, so the
  // characters after it join that operation.
  const bool continues = !overSelection && run != RUN_NONE && run == m_run;
  m_run = run;
  if (continues) return;
  m_bKept = true;
  m_bChanged = false;
  m_before.clear();
  m_keptFrom = from;
  m_keptTo = to;
}

void UndoSnapshot::BeforeChange(const EditorBuffer& buffer, long position, std::wstring_view removed,
                                long insertedLength) {
  if (!m_bKept || m_bSwapping) return;
  const long removedEnd = position + static_cast<long>(removed.size());
  if (!m_bChanged) {
    m_bChanged = true;
    m_start = position;
    m_end = position + insertedLength;
    m_before.assign(removed);
    return;
  }
  // Widen the stretch to cover the change. The text between the two was
  // not touched by the operation, so it is the same before and now.
  const long start = std::min(m_start, position);
  const long end = std::max(m_end, removedEnd);
  // Uses the old m_start and m_end, so both are updated last. Backspace over "c" at 7 keeps [7, 7)
  // and "c"; the next one, over "b" at 6, puts "b" in front, giving [6, 6) and "bc".
  if (start < m_start) m_before.insert(0, buffer.Range(start, m_start));
  if (end > m_end) m_before.append(buffer.Range(m_end, end));
  m_start = start;
  m_end = end + insertedLength - static_cast<long>(removed.size());
}

void UndoSnapshot::Clear() {
  m_bKept = false;
  m_bChanged = false;
  m_before.clear();
  m_run = RUN_NONE;
}

void UndoSnapshot::Undo(EditorBuffer& buffer) {
  long from = 0, to = 0;
  buffer.GetSelection(&from, &to);
  if (m_bChanged) {
    std::wstring now = buffer.Range(m_start, m_end);
    // Replace reports its change to BeforeChange, which must ignore it here or it would alter the
    // stretch being swapped.
    m_bSwapping = true;
    buffer.Replace(m_start, m_end, m_before);
    m_bSwapping = false;
    m_end = m_start + static_cast<long>(m_before.size());
    m_before = std::move(now);
  }
  // Set after the text is back, because the kept positions belong to that text. The selection read
  // at the top takes their place for the next Undo.
  buffer.SetSelection(m_keptFrom, m_keptTo);
  m_keptFrom = from;
  m_keptTo = to;
  m_run = RUN_NONE;
}

}  // namespace velkor

/*
 * Merges edits into one range of lines, numbered as after the latest edit: Inserted and Removed
 * shift the range before Include widens it, and Take hands it out and resets.
 */
#include "editor/ChangedLines.h"

#include <algorithm>

namespace velkor {

void ChangedLines::Inserted(int line, int lineBreaks) {
  // Lines after `line` move down; `line` itself grows into the new ones.
  if (m_bAny) {
    if (m_first > line) m_first += lineBreaks;
    if (m_last > line) m_last += lineBreaks;
  }
  Include(line, line + lineBreaks);
  m_added += lineBreaks;
}

void ChangedLines::Removed(int line, int lineBreaks) {
  auto moved = [&](int old) { return old <= line ? old : std::max(line, old - lineBreaks); };
  if (m_bAny) {
    m_first = moved(m_first);
    m_last = moved(m_last);
  }
  Include(line, line);
  m_added -= lineBreaks;
}

void ChangedLines::Include(int first, int last) {
  m_first = m_bAny ? std::min(m_first, first) : first;
  m_last = m_bAny ? std::max(m_last, last) : last;
  m_bAny = true;
}

ChangedLines::Stretch ChangedLines::Take() {
  const int count = m_last - m_first + 1;
  // After Inserted(5, 2) alone this is {5, 3, 1}: one old line became three.
  const Stretch stretch{m_first, count, count - m_added};
  *this = ChangedLines();
  return stretch;
}

}  // namespace velkor

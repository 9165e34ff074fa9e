/*
 * Keeps a running byte count by measuring just the text that comes or goes; removals are capped at
 * the current count, so it cannot wrap below zero.
 */
#include "editor/TextLimit.h"

#include <algorithm>

#include "editor/EditorText.h"

namespace velkor {

void TextLimit::Inserted(std::wstring_view text) { m_nDiskLength += velkor::DiskLength(text); }

void TextLimit::Removing(std::wstring_view text) {
  m_nDiskLength -= std::min(m_nDiskLength, velkor::DiskLength(text));
}

std::size_t TextLimit::Fitting(std::wstring_view text) const {
  const std::size_t room = EDITOR_TEXT_LIMIT - std::min(m_nDiskLength, EDITOR_TEXT_LIMIT);
  return CharsFittingInto(text, room);
}

}  // namespace velkor

#pragma once
// The editor's text limit, kept as the text's length on disk (GBK bytes, CR
// LF line breaks) that follows every change of the editor's text, so no
// check ever measures the whole document.

#include <cstddef>
#include <string_view>

namespace velkor {

class TextLimit {
 public:
  // A whole new text (New, Open) that takes `diskLength` bytes on disk.
  void Reset(std::size_t diskLength) { m_nDiskLength = diskLength; }
  // Every change of the text, whatever made it (typing, paste, undo, redo).
  void Inserted(std::wstring_view text);
  void Removing(std::wstring_view text);

  std::size_t DiskLength() const { return m_nDiskLength; }
  // How many leading characters of `text` fit into what the limit leaves:
  // text.size() when all of it does.
  std::size_t Fitting(std::wstring_view text) const;

 private:
  std::size_t m_nDiskLength = 0;
};

}  // namespace velkor

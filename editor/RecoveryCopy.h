#pragma once
// The recovery copy of a program's unsaved text: what the editor keeps on
// the disk a few seconds after the last change, so that a program that dies
// (killed, its window torn away, the machine gone down) loses nothing. The
// next start that opens the same document offers the text back.
//
// One copy per document, in the recovery folder of the user's data folder
// (Paths.h): "untitled.recover" for the untitled document, else
// "<16 hex digits>.recover", the FNV-1a hash of the document's path. A copy
// holds a header line, the path's length in decimal and a line break, the
// path's bytes, then the editor text (UTF-8, LF line breaks). The path inside
// is compared on reading, so two paths that share a hash never take each
// other's text. Copies are written through the safe replacement, so a copy
// is whole or absent whatever happens while it is written.

#include <optional>
#include <string>
#include <string_view>

#include "common/FileSystem.h"

namespace velkor {

// After the last change, the wait before the text is kept: long enough that
// typing does not write to the disk with every key.
constexpr int RECOVERY_DELAY_MILLISECONDS = 3000;
// The question the start asks when it finds a copy for its document.
constexpr const char* MSG_OFFER_RECOVERY = "恢复未保存的程序？";

class CRecoveryStore {
 public:
  // Copies live in `folder`, created (mode 0700) with the first copy.
  // `fileSystem` must outlive the store.
  explicit CRecoveryStore(std::string folder = DefaultFolder(), IFileSystem& fileSystem = PosixFileSystem());

  // <data folder>/recovery.
  static std::string DefaultFolder();

  // Keeps `text` as the unsaved text of the document at `document` (its
  // path's bytes; empty for the untitled document), replacing an older copy.
  // 0 or an error code; on failure an older copy stays as it was.
  int Keep(const std::string& document, std::string_view text);
  // The text kept for `document`; std::nullopt when there is none or it
  // cannot be read.
  std::optional<std::string> Find(const std::string& document);
  // Removes the copy of `document`, if any: it was saved, or the user gave
  // its changes up.
  void Discard(const std::string& document);

  // Where the copy of `document` goes.
  std::string CopyPath(const std::string& document) const;

 private:
  std::string m_strFolder;
  IFileSystem& m_fileSystem;
};

}  // namespace velkor

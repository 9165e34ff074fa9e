#pragma once
// The program text between the file on disk and the editor.
//
// On disk a program is GBK bytes with CR LF line breaks; the editor holds
// Unicode with LF line breaks. Loading and saving convert between the two so
// that a valid GBK file with CR LF line breaks saves back byte for byte, and
// neither direction ever drops or replaces a character: a text that cannot be
// converted is refused, never written half-way.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/FileSystem.h"

namespace velkor {

// The editor's text limit, 2^20 - 1 bytes, counted as the text would be on
// disk: GBK bytes with CR LF line breaks.
constexpr std::size_t EDITOR_TEXT_LIMIT = (std::size_t{1} << 20) - 1;

// "\r\n" becomes "\n"; a CR or LF standing alone is kept.
std::string CrLfToLf(std::string_view text);
// Every "\n" becomes "\r\n". A CR in front of it is a character of the text
// (a file's "\r\r\n" loads as "\r\n"), so it stays, and the file saves back
// as it was.
std::string LfToCrLf(std::string_view text);

// Bytes that `ch` takes on disk: 1 for ASCII, 2 for "\n" (CR LF) and for any
// other character (GBK has no longer ones; characters GBK cannot store are
// refused when saving, so counting them as 2 only matters until then).
std::size_t DiskLengthOf(wchar_t ch);
// Bytes that the editor text `text` (LF line breaks) takes on disk.
std::size_t DiskLength(std::wstring_view text);
// How many leading characters of `text` fit into `room` bytes on disk.
std::size_t CharsFittingInto(std::wstring_view text, std::size_t room);

enum LoadStatus {
  LOAD_OK,
  LOAD_FAILED,     // cannot open or read; `reason` says why
  LOAD_TOO_LARGE,  // longer than EDITOR_TEXT_LIMIT bytes
  LOAD_NOT_GBK,    // bytes that are not GBK text
};

struct LoadedText {
  LoadStatus status = LOAD_FAILED;
  std::string text;    // UTF-8, LF line breaks; empty unless LOAD_OK
  std::string reason;  // strerror text for LOAD_FAILED
};

// Reads a program file for the editor: a regular file only (a FIFO or a
// device is refused without waiting on it), one above the limit refused
// before it is read.
LoadedText LoadProgramFile(const std::string& path, IFileSystem& fileSystem = PosixFileSystem());

enum SaveStatus {
  SAVE_OK,
  SAVE_FAILED,   // the file could not be written; the old one is untouched
  SAVE_NOT_GBK,  // the text holds a character GBK cannot store
};

struct SaveOutcome {
  SaveStatus status = SAVE_FAILED;
  int line = 0;        // SAVE_NOT_GBK: 1-based editor line of the first such character
  std::string reason;  // SAVE_FAILED: strerror text
};

// The bytes a program file holds for the editor text `text` (UTF-8, LF):
// GBK with CR LF. SAVE_NOT_GBK (and the line) when a character cannot be stored.
SaveOutcome ProgramFileBytes(std::string_view text, std::string* bytes);

// Writes `text` as a program file through ReplaceFileContents (SafeReplace.h),
// so a failure at any step leaves the old file as it was and saving through
// a symbolic link updates the file it names.
SaveOutcome SaveProgramFile(const std::string& path, std::string_view text,
                            IFileSystem& fileSystem = PosixFileSystem());

}  // namespace velkor

#pragma once
// The four operations on a register file (.dat): make a new one, check its
// header, read one page of 24 value texts, rewrite one page. Layout and
// constants are in RegisterFormat.h.
//
// Each operation opens the file, works through it once from the start and
// closes it before returning; nothing is kept between calls. Readers hold
// the file's shared lock (flock) while they read, writers the exclusive one,
// so a reader sees one version whole. Value texts are
// bytes, written and read back exactly as given.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/FileSystem.h"
#include "files/RegisterFormat.h"

namespace velkor {

enum RegisterFileStatus {
  REGFILE_OK,
  REGFILE_CANNOT_OPEN,     // the register file cannot be opened for reading
  REGFILE_READ_FAILED,     // reading the register file broke off
  REGFILE_CANNOT_CREATE,   // the new file (or the temporary file of a save) cannot be created
  REGFILE_WRITE_FAILED,    // writing or closing the new file failed
  REGFILE_REPLACE_FAILED,  // the temporary file could not take the register file's place
  REGFILE_BAD_PAGE_START,  // a negative page start
  REGFILE_NOT_REGISTER_FILE,  // the first line is not g_strParHeader (where the header is required)
  REGFILE_EXISTS,             // a file of that name is there and is not to be replaced
  REGFILE_TOO_LARGE,          // the file holds more than REGISTER_FILE_LIMIT bytes
};

// Far more than the 4096 registers of the controller take in any spelling; a
// file past it is refused rather than read.
constexpr std::size_t REGISTER_FILE_LIMIT = std::size_t{64} * 1024 * 1024;

// What an operation did. On failure `strFile` names the register file and
// `strReason` says why, in the platform's words where the platform gave the
// reason.
struct RegisterFileResult {
  RegisterFileStatus nStatus = REGFILE_OK;
  std::string strFile;
  std::string strReason;

  bool Ok() const { return nStatus == REGFILE_OK; }
};

enum HeaderStatus {
  HEADER_CANNOT_OPEN,  // the file cannot be opened (or read)
  HEADER_PRESENT,      // its first line is g_strParHeader
  HEADER_DIFFERENT,    // its first line is something else, or the file is empty
};

using RegisterPage = std::array<std::string, REGISTERS_PER_PAGE>;
// New value texts for some slots of a page; an empty slot keeps the file's.
using PageChanges = std::array<std::optional<std::string>, REGISTERS_PER_PAGE>;

class CRegisterFile {
 public:
  // All file access goes through `fileSystem`, which must outlive this object.
  explicit CRegisterFile(IFileSystem& fileSystem = PosixFileSystem()) : m_fileSystem(fileSystem) {}

  // Writes a file of the header line alone, replacing any regular file of
  // that name; with `bReplace` false an existing one is left alone and
  // REGFILE_EXISTS returned.
  RegisterFileResult Create(const std::string& path, bool bReplace = true) const;

  // Compares the first line with g_strParHeader byte for byte. `reason`, when
  // given, receives why the file could not be opened.
  HeaderStatus HasHeader(const std::string& path, std::string* reason = nullptr) const;

  // The value texts of registers pageStart .. pageStart + 23: each line's
  // first REGISTER_PREFIX_LENGTH bytes dropped; a shorter line and a line
  // past the end of the file give an empty text. The header is not checked.
  // `linesPresent`, when given, receives how many of the 24 lines the file
  // holds. On failure `values` and `linesPresent` are left as they were.
  RegisterFileResult LoadPage(const std::string& path, std::int64_t pageStart, RegisterPage& values,
                              int* linesPresent = nullptr) const;

  // Rewrites the file so that registers pageStart .. pageStart + 23 hold
  // `values`: lines before the page copied (registers the file lacks written
  // as "[Snnnn] = " lines), lines after it renumbered (one too short to carry
  // its number becomes such a line), the file filled up to register
  // MIN_REGISTER_LINES - 1. The file is locked (flock) from the first read
  // to the end, and replaced as a whole (SafeReplace.h): through a symbolic
  // link the file it names is updated. On any failure the register file is
  // left byte for byte as it was.
  RegisterFileResult SavePage(const std::string& path, std::int64_t pageStart, const RegisterPage& values) const;

  // The same for the slots `changes` gives values for, the others keeping
  // what the file holds: a read-modify-write under one lock, so that two
  // writers at once never lose each other's values. With `bRequireHeader`
  // the file must start with g_strParHeader, checked on the very file that
  // is rewritten.
  RegisterFileResult UpdatePage(const std::string& path, std::int64_t pageStart, const PageChanges& changes,
                                bool bRequireHeader) const;

  // The whole file as it is on the disk, read under the shared lock: the
  // one version a download sends. REGFILE_TOO_LARGE past
  // REGISTER_FILE_LIMIT.
  RegisterFileResult ReadWhole(const std::string& path, std::string& bytes) const;

  // Hands `each` the value texts of registers first, first + 1, ... in one
  // pass over the file: `count` of them (past the end of the file as empty
  // texts), or without `count` every register line the file holds from
  // `first` on. The header is not checked.
  RegisterFileResult ReadRegisters(const std::string& path, std::int64_t first, std::optional<std::int64_t> count,
                                   const std::function<void(std::int64_t, std::string_view)>& each) const;

 private:
  RegisterFileResult ReadValues(const std::string& path, std::int64_t first, std::optional<std::int64_t> count,
                                const std::function<void(std::int64_t, std::string_view)>& each,
                                std::int64_t& linesPresent) const;

  IFileSystem& m_fileSystem;
};

// The register number as written in a register line: four digits with
// leading zeros; of a longer number its first four digits (10000 -> "1000").
std::string RegisterNumberDigits(std::int64_t number);

}  // namespace velkor

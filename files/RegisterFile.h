#pragma once
// The four operations on a register file (.dat): make a new one, check its
// header, read one page of 24 value texts, rewrite one page. Layout and
// constants are in RegisterFormat.h.
//
// Each operation opens the file, works through it once from the start and
// closes it before returning; nothing is kept between calls. Value texts are
// bytes, written and read back exactly as given.

#include <array>
#include <cstdint>
#include <string>

#include "common/FileSystem.h"
#include "files/RegisterFormat.h"

namespace velkor {

enum RegisterFileStatus {
  REGFILE_OK,
  REGFILE_CANNOT_OPEN,     // the register file cannot be opened for reading
  REGFILE_READ_FAILED,     // reading the register file broke off
  REGFILE_CANNOT_CREATE,   // the new file (or the temporary file of a save) cannot be created
  REGFILE_WRITE_FAILED,    // writing or closing the new file failed
  REGFILE_SHORT_LINE,      // a line after the page has no room for its register number
  REGFILE_REPLACE_FAILED,  // the temporary file could not take the register file's place
  REGFILE_BAD_PAGE_START,  // a negative page start
};

// What an operation did. On failure `strFile` names the file concerned (the
// register file or its temporary file) and `strReason` says why, in the
// platform's words where the platform gave the reason.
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

class CRegisterFile {
 public:
  // All file access goes through `fileSystem`, which must outlive this object.
  explicit CRegisterFile(IFileSystem& fileSystem = PosixFileSystem()) : m_fileSystem(fileSystem) {}

  // Writes a file of the header line alone, replacing any file of that name.
  RegisterFileResult Create(const std::string& path) const;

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
  // `values`: lines before the page copied, lines after it renumbered, the
  // file filled up to register MIN_REGISTER_LINES - 1. The new contents go to
  // path + ".bak", which then replaces the register file in one rename; on
  // any failure the temporary file is removed and the register file is left
  // byte for byte as it was.
  RegisterFileResult SavePage(const std::string& path, std::int64_t pageStart, const RegisterPage& values) const;

 private:
  IFileSystem& m_fileSystem;
};

// The register number as written in a register line: four digits with
// leading zeros; of a longer number its first four digits (10000 -> "1000").
std::string RegisterNumberDigits(std::int64_t number);

}  // namespace velkor

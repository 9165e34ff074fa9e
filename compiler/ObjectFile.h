#pragma once
// Reading an object file the way the program download sends it: the 20-byte
// header, then the rest in 16-byte pieces (the END record's last 8 bytes make
// a short final piece).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace velkor {

constexpr std::size_t OBJ_HEADER_SIZE = 20;
constexpr std::size_t OBJ_RECORD_SIZE = 16;
constexpr std::size_t OBJ_END_RECORD_SIZE = 24;
// The largest object a compile makes: the header, a record for every
// program line but END (at most 2048 lines), and the END record. A larger
// file is no program the controller can hold.
constexpr std::size_t OBJ_FILE_LIMIT = OBJ_HEADER_SIZE + OBJ_RECORD_SIZE * (2048 - 1) + OBJ_END_RECORD_SIZE;

class CObjectFileReader {
 public:
  CObjectFileReader() = default;
  ~CObjectFileReader();
  CObjectFileReader(const CObjectFileReader&) = delete;
  CObjectFileReader& operator=(const CObjectFileReader&) = delete;

  // Opens `path` for reading; false when it cannot be opened, is not a
  // regular file or is larger than OBJ_FILE_LIMIT, with LastError() saying
  // which (an errno value or a FILE_ERROR_ code).
  bool Open(const std::string& path);
  int LastError() const { return m_nError; }
  // Reads the first 20 bytes and compares them with g_strObjHeader; a file
  // shorter than that fails. Leaves the position after the header.
  bool CheckHeader();
  // Pieces after the header, a short last one included; rewinds to just after
  // the header afterwards.
  int CountPieces();
  // Whether the whole file ends with its END record right after whole
  // records, as only a compile that reached END leaves it (see
  // HasEndRecord); rewinds to just after the header afterwards.
  bool EndsWithEndRecord();
  // Reads up to 16 bytes into `piece`, overwriting only as many bytes as it
  // read; returns that count (0 at the end of the file).
  std::size_t ReadPiece(std::uint8_t* piece);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

 private:
  std::FILE* m_file = nullptr;
  int m_nError = 0;
};

}  // namespace velkor

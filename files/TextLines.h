#pragma once
// Line-wise text over the file seam: CR LF or a lone LF end a line when
// reading, CR LF ends every line written. Both sides buffer, so a file of
// thousands of short lines costs a handful of system calls.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileSystem.h"

namespace velkor {

class CLineReader {
 public:
  // Reads at most `limit` bytes of the file: past them reading fails with
  // FILE_ERROR_TOO_LARGE, so a file without line ends cannot fill the memory.
  CLineReader(IReadableFile& file, std::size_t limit);

  // The next line without its line end. False at the end of the file, and
  // also when reading failed (then Error() is not 0). A last line without a
  // line end is still a line; an empty file has no line at all.
  bool ReadLine(std::string& line);
  int Error() const { return m_nError; }

 private:
  bool Refill();

  IReadableFile& m_file;
  std::vector<char> m_buffer;
  std::size_t m_nPos = 0;
  std::size_t m_nEnd = 0;
  std::size_t m_nLeft;
  bool m_bEnd = false;
  int m_nError = 0;
};

class CLineWriter {
 public:
  explicit CLineWriter(IWritableFile& file);

  // Text without a line end; after the first failed write every further call
  // is ignored and Finish() reports that failure.
  void Put(std::string_view text);
  void PutLine(std::string_view text) {
    Put(text);
    Put("\r\n");
  }
  bool Failed() const { return m_nError != 0; }
  // Writes what is buffered: 0 when every byte reached the file, else the
  // first errno value met. Closing the file is its owner's step.
  int Finish();

 private:
  void Flush();

  IWritableFile& m_file;
  std::string m_strPending;
  int m_nError = 0;
};

}  // namespace velkor

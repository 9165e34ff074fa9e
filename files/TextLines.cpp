#include "files/TextLines.h"

#include <algorithm>
#include <cstring>

namespace velkor {

namespace {
// Large enough that a full register file (about 60 KB) moves in one or two
// system calls.
constexpr std::size_t IO_CHUNK = 64 * 1024;
}  // namespace

CLineReader::CLineReader(IReadableFile& file, std::size_t limit) : m_file(file), m_buffer(IO_CHUNK), m_nLeft(limit) {}

bool CLineReader::Refill() {
  if (m_bEnd || m_nError != 0) return false;
  std::size_t count = 0;
  // One byte past the limit tells a file that is too large from one that
  // ends exactly there.
  m_nError = m_file.Read(m_buffer.data(), std::min(m_buffer.size(), m_nLeft + 1), count);
  if (m_nError == 0 && count > m_nLeft) m_nError = FILE_ERROR_TOO_LARGE;
  if (m_nError != 0) count = 0;
  m_nLeft -= count;
  m_nPos = 0;
  m_nEnd = count;
  if (m_nError == 0 && count == 0) m_bEnd = true;
  return count > 0;
}

bool CLineReader::ReadLine(std::string& line) {
  line.clear();
  bool bAnyByte = false;
  for (;;) {
    if (m_nPos == m_nEnd && !Refill()) return m_nError == 0 && bAnyByte;
    const char* start = m_buffer.data() + m_nPos;
    const void* lineFeed = std::memchr(start, '\n', m_nEnd - m_nPos);
    std::size_t length = lineFeed ? static_cast<const char*>(lineFeed) - start : m_nEnd - m_nPos;
    line.append(start, length);
    bAnyByte = true;
    m_nPos += length;
    if (lineFeed) {
      ++m_nPos;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
  }
}

CLineWriter::CLineWriter(IWritableFile& file) : m_file(file) { m_strPending.reserve(IO_CHUNK); }

void CLineWriter::Put(std::string_view text) {
  if (m_nError != 0) return;
  m_strPending.append(text);
  if (m_strPending.size() >= IO_CHUNK) Flush();
}

void CLineWriter::Flush() {
  if (m_nError == 0 && !m_strPending.empty()) m_nError = m_file.Write(m_strPending.data(), m_strPending.size());
  m_strPending.clear();
}

int CLineWriter::Finish() {
  Flush();
  return m_nError;
}

}  // namespace velkor

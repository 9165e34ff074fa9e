#include "compiler/ObjectFile.h"

#include <cerrno>
#include <cstring>

#include "common/FileSystem.h"
#include "compiler/Disassembler.h"
#include "compiler/Translate.h"

namespace velkor {

static_assert(OBJ_FILE_LIMIT == OBJ_HEADER_SIZE + OBJ_RECORD_SIZE * (MAX_PROGRAM_LINES - 1) + OBJ_END_RECORD_SIZE);

CObjectFileReader::~CObjectFileReader() { Close(); }

bool CObjectFileReader::Open(const std::string& path) {
  Close();
  // A FIFO or a device named as the object file would block the download
  // or never end it.
  m_file = OpenRegularFileStream(path, m_nError);
  if (!m_file) return false;
  // Read whole, an oversized file would take minutes on the line (or all
  // the memory) for a program the controller cannot hold.
  const bool measured = std::fseek(m_file, 0, SEEK_END) == 0;
  const long size = std::ftell(m_file);
  if (!measured || size < 0 || static_cast<unsigned long>(size) > OBJ_FILE_LIMIT) {
    m_nError = measured && size >= 0 ? FILE_ERROR_TOO_LARGE : errno;
    Close();
    return false;
  }
  std::rewind(m_file);
  return true;
}

bool CObjectFileReader::CheckHeader() {
  if (!m_file) return false;
  char header[OBJ_HEADER_SIZE];
  std::size_t got = std::fread(header, 1, sizeof header, m_file);
  return got == sizeof header && std::memcmp(header, g_strObjHeader.data(), sizeof header) == 0;
}

int CObjectFileReader::CountPieces() {
  if (!m_file) return 0;
  std::fseek(m_file, static_cast<long>(OBJ_HEADER_SIZE), SEEK_SET);
  int pieces = 0;
  std::uint8_t scratch[OBJ_RECORD_SIZE];
  while (std::fread(scratch, 1, sizeof scratch, m_file) > 0) ++pieces;
  std::clearerr(m_file);
  std::fseek(m_file, static_cast<long>(OBJ_HEADER_SIZE), SEEK_SET);
  return pieces;
}

bool CObjectFileReader::EndsWithEndRecord() {
  if (!m_file) return false;
  std::rewind(m_file);
  std::string bytes;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, m_file)) > 0;) bytes.append(chunk, got);
  std::clearerr(m_file);
  std::fseek(m_file, static_cast<long>(OBJ_HEADER_SIZE), SEEK_SET);
  return HasEndRecord(bytes);
}

std::size_t CObjectFileReader::ReadPiece(std::uint8_t* piece) {
  if (!m_file) return 0;
  return std::fread(piece, 1, OBJ_RECORD_SIZE, m_file);
}

void CObjectFileReader::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

}  // namespace velkor

#include "compiler/ObjectFile.h"

#include <cstring>

#include "common/FileSystem.h"
#include "compiler/Translate.h"

namespace velkor {

CObjectFileReader::~CObjectFileReader() { Close(); }

bool CObjectFileReader::Open(const std::string& path) {
  Close();
  // A FIFO or a device named as the object file would block the download
  // or never end it.
  int error = 0;
  m_file = OpenRegularFileStream(path, error);
  return m_file != nullptr;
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

std::size_t CObjectFileReader::ReadPiece(std::uint8_t* piece) {
  if (!m_file) return 0;
  return std::fread(piece, 1, OBJ_RECORD_SIZE, m_file);
}

void CObjectFileReader::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

}  // namespace velkor

// The object file reader over any file: the header check must match a plain
// comparison, and the pieces must be the file's bytes after the header.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "compiler/ObjectFile.h"
#include "compiler/Translate.h"

using namespace velkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::ScratchPath("input.qzo");
  fuzz::WriteScratchFile(path, bytes);

  CObjectFileReader reader;
  if (!reader.Open(path)) fuzz::Finding("scratch object file cannot be opened");
  const bool headerPresent = bytes.compare(0, OBJ_HEADER_SIZE, g_strObjHeader) == 0 && size >= OBJ_HEADER_SIZE;
  if (reader.CheckHeader() != headerPresent) fuzz::Finding("header check disagrees with the file's first 20 bytes");
  if (!headerPresent) return 0;

  const int pieces = reader.CountPieces();
  std::string body;
  int reads = 0;
  std::uint8_t piece[OBJ_RECORD_SIZE];
  while (std::size_t count = reader.ReadPiece(piece)) {
    body.append(reinterpret_cast<const char*>(piece), count);
    ++reads;
  }
  if (reads != pieces) fuzz::Finding("piece count differs from the pieces read");
  if (body != bytes.substr(OBJ_HEADER_SIZE)) fuzz::Finding("pieces differ from the bytes after the header");
  return 0;
}

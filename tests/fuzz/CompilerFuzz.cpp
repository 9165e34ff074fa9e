// The compiler over any program text, and the object file reader over what
// it wrote. The file must hold exactly the header and the records the listing
// names, and the reader must hand back every byte after the header.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "compiler/ObjectFile.h"
#include "compiler/Translate.h"

using namespace velkor;

namespace {

std::string ExpectedObject(const std::vector<CompiledLine>& listing) {
  std::string bytes = g_strObjHeader;
  for (const CompiledLine& line : listing) bytes += line.record;
  return bytes;
}

// Reads `path` back piece by piece as the program download does.
std::string ReadBodyAsDownload(const std::string& path, int* pieces) {
  CObjectFileReader reader;
  if (!reader.Open(path)) fuzz::Finding("object file written by the compiler cannot be opened", path);
  if (!reader.CheckHeader()) fuzz::Finding("object file written by the compiler fails its header check");
  *pieces = reader.CountPieces();
  std::string body;
  std::uint8_t piece[OBJ_RECORD_SIZE];
  while (std::size_t count = reader.ReadPiece(piece)) body.append(reinterpret_cast<const char*>(piece), count);
  return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  const std::string target = fuzz::ScratchPath("program.qzo");
  // What an earlier compile left: a refused program must not touch it.
  const std::string earlier = "an earlier object";
  fuzz::WriteScratchFile(target, earlier);
  std::vector<CompiledLine> listing;
  const CompileOutcome outcome = CompileProgram(source, target, &listing);
  if (outcome.result == RESULT_CANNOT_WRITE) fuzz::Finding("scratch object file cannot be written", outcome.detail);

  const std::string written = fuzz::ReadScratchFile(target);
  if (outcome.result != RESULT_OK && outcome.result != RESULT_END) {
    if (written != earlier) fuzz::Finding("a refused program changed the object file", fuzz::Escaped(written));
    return 0;
  }
  const std::string expected = ExpectedObject(listing);
  if (written != expected)
    fuzz::Finding("object file differs from the header and the listed records",
                  "written:  " + fuzz::Escaped(written) + "\nexpected: " + fuzz::Escaped(expected));
  if (outcome.result == RESULT_END && (written.size() - OBJ_HEADER_SIZE) % OBJ_RECORD_SIZE != OBJ_END_RECORD_SIZE % OBJ_RECORD_SIZE)
    fuzz::Finding("a compiled program does not end with a whole END record");

  int pieces = 0;
  const std::string body = ReadBodyAsDownload(target, &pieces);
  if (body != written.substr(OBJ_HEADER_SIZE)) fuzz::Finding("object file reader changed the bytes after the header");
  const std::size_t expectedPieces = (body.size() + OBJ_RECORD_SIZE - 1) / OBJ_RECORD_SIZE;
  if (static_cast<std::size_t>(pieces) != expectedPieces) fuzz::Finding("object file reader miscounted the pieces");
  return 0;
}

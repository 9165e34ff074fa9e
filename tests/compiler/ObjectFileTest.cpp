/*
 * Reads compiled programs back through CObjectFileReader. Most tests write a file first, with
 * CompileProgram or byte by byte, then go through Open and CheckHeader, which leaves the reader at
 * the first piece for CountPieces and ReadPiece. The rest cover damaged headers and a reader that
 * has no file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/ObjectFile.h"
#include "compiler/Translate.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::Hex;
using test::TempDir;
using test::WriteFileBytes;

// Reads every piece after the header and returns their sizes.
std::vector<std::size_t> PieceSizes(CObjectFileReader& reader, std::vector<std::uint8_t>* bytes = nullptr) {
  std::vector<std::size_t> sizes;
  std::uint8_t piece[OBJ_RECORD_SIZE];
  // Starts wherever the reader stands, so the header must be behind it; a size of zero marks the
  // end.
  for (std::size_t got = reader.ReadPiece(piece); got > 0; got = reader.ReadPiece(piece)) {
    sizes.push_back(got);
    // Takes just the bytes read, as a short last piece leaves older bytes in the rest of the
    // buffer.
    if (bytes) bytes->insert(bytes->end(), piece, piece + got);
  }
  return sizes;
}

class CompilerObjectFile : public ::testing::Test {
 protected:
  std::string Path() const { return m_dir.File("p.qzo"); }
  TempDir m_dir;
};

TEST_F(CompilerObjectFile, ReadsACompiledProgramInSixteenBytePiecesWithAShortLastOne) {
  ASSERT_EQ(CompileProgram("MOV M10,100\r\nEND\r\n", Path()).result, RESULT_END);
  CObjectFileReader reader;
  ASSERT_TRUE(reader.Open(Path()));
  ASSERT_TRUE(reader.CheckHeader());
  EXPECT_EQ(reader.CountPieces(), 3);
  std::vector<std::uint8_t> bytes;
  // Two records of 16 bytes and 8 closing zero bytes make 40, hence 16, 16 and 8.
  EXPECT_EQ(PieceSizes(reader, &bytes), (std::vector<std::size_t>{16, 16, 8}));
  EXPECT_EQ(bytes, Hex("06 00 00 00 00 00 00 0A 00 00 00 64 00 00 00 00"
                       "02 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                       "00 00 00 00 00 00 00 00"));
}

TEST_F(CompilerObjectFile, HeaderOnlyFileHasNoPieces) {
  ASSERT_EQ(CompileProgram("", Path()).result, RESULT_OK);
  CObjectFileReader reader;
  ASSERT_TRUE(reader.Open(Path()));
  ASSERT_TRUE(reader.CheckHeader());
  EXPECT_EQ(reader.CountPieces(), 0);
  EXPECT_TRUE(PieceSizes(reader).empty());
}

TEST_F(CompilerObjectFile, CountingLeavesTheReaderJustAfterTheHeader) {
  ASSERT_EQ(CompileProgram("SETB O2\r\nEND", Path()).result, RESULT_END);
  CObjectFileReader reader;
  ASSERT_TRUE(reader.Open(Path()));
  ASSERT_TRUE(reader.CheckHeader());
  std::uint8_t piece[OBJ_RECORD_SIZE];
  ASSERT_EQ(reader.ReadPiece(piece), OBJ_RECORD_SIZE);
  // Counts the whole file, not what is left after the read above, and moves back to the first
  // piece, so the next read returns SETB again.
  EXPECT_EQ(reader.CountPieces(), 3);
  ASSERT_EQ(reader.ReadPiece(piece), OBJ_RECORD_SIZE);
  EXPECT_EQ(std::vector<std::uint8_t>(piece, piece + OBJ_RECORD_SIZE),
            Hex("04 06 00 00 00 00 00 22 00 00 00 00 00 00 00 00"));
}

TEST_F(CompilerObjectFile, RefusesAHeaderWithAnyByteWrongOrMissing) {
  const std::string header = "This is VKR200S.qzo!";
  for (std::size_t i = 0; i < header.size(); ++i) {
    // The added zeros make the file long enough, so a refusal can come just from the changed byte.
    std::string corrupt = header + std::string(16, '\0');
    // Flipping one bit guarantees a different byte at each position.
    corrupt[i] = static_cast<char>(corrupt[i] ^ 0x20);
    WriteFileBytes(Path(), corrupt);
    CObjectFileReader reader;
    ASSERT_TRUE(reader.Open(Path()));
    EXPECT_FALSE(reader.CheckHeader()) << "byte " << i;
  }
  // An empty file and one a byte short of the 20-byte header still open; the header check is what
  // refuses them.
  for (const std::string& shortFile : {std::string(), header.substr(0, 19)}) {
    WriteFileBytes(Path(), shortFile);
    CObjectFileReader reader;
    ASSERT_TRUE(reader.Open(Path()));
    EXPECT_FALSE(reader.CheckHeader()) << shortFile.size() << " bytes";
  }
}

TEST_F(CompilerObjectFile, MissingFileAndClosedReaderReportNothing) {
  CObjectFileReader reader;
  EXPECT_FALSE(reader.Open(m_dir.File("absent.qzo")));
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_FALSE(reader.CheckHeader());
  EXPECT_EQ(reader.CountPieces(), 0);
  std::uint8_t piece[OBJ_RECORD_SIZE];
  EXPECT_EQ(reader.ReadPiece(piece), 0u);
}

}  // namespace
}  // namespace velkor

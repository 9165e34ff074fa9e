/*
 * Stores programs, register pages and screens through CSimFolderStore in a fresh temporary folder
 * and compares the files it leaves with the expected bytes. A shared fixture supplies the folder,
 * a stream that collects the store's messages and a store built on both. The last case builds a
 * second store over a folder that does not exist, reporting to the same stream.
 */
#include "sim/SimStore.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace velkor::sim {
namespace {

using test::ReadFileBytes;
using test::TempDir;

// Appends each value high byte first: 100000 is 0x000186A0 and becomes 00 01 86 A0.
Bytes ValueBytes(std::initializer_list<std::uint32_t> values) {
  Bytes bytes;
  for (std::uint32_t value : values)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  return bytes;
}

class SimStoreTest : public ::testing::Test {
 protected:
  std::string ErrorsReported() {
    std::fflush(m_errors);
    // Rewinding makes each call return all messages since the test began. Reading on to EOF leaves
    // the position at the end, so the store can go on appending.
    std::rewind(m_errors);
    std::string text;
    for (int c = std::fgetc(m_errors); c != EOF; c = std::fgetc(m_errors)) text += static_cast<char>(c);
    return text;
  }

  TempDir m_dir;
  std::FILE* m_errors = std::tmpfile();
  // Must stay below m_dir and m_errors: members are built in declaration order, and this one uses
  // both.
  CSimFolderStore m_store{m_dir.path(), m_errors};

  ~SimStoreTest() override { std::fclose(m_errors); }
};

TEST_F(SimStoreTest, ProgramBodyIsKeptUnderItsNumber) {
  Bytes body{0x00, 0x0D, 0x0A, 0xFF, 0x1A};
  m_store.StoreProgram(1, body);
  // Three digits are a minimum width, so 1234 keeps all four. An empty body still makes a file.
  m_store.StoreProgram(1234, {});
  // The explicit length is needed because the body starts with a zero byte, which would end a
  // plain literal.
  EXPECT_EQ(ReadFileBytes(m_dir.File("program-001.bin")), std::string("\x00\x0D\x0A\xFF\x1A", 5));
  EXPECT_TRUE(test::FileExists(m_dir.File("program-1234.bin")));
  EXPECT_EQ(ReadFileBytes(m_dir.File("program-1234.bin")), "");
  EXPECT_EQ(ErrorsReported(), "");
}

TEST_F(SimStoreTest, RegisterPageIsKeptAsSignedValuesAndAsReceived) {
  Bytes body = ValueBytes({0, 12, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 100000, 0, 0});
  m_store.StoreParams(1, body);
  EXPECT_EQ(ReadFileBytes(m_dir.File("params-page-001.txt")), "0\n12\n-1\n2147483647\n-2147483648\n100000\n0\n0\n");
  EXPECT_EQ(ReadFileBytes(m_dir.File("params-page-001.bin")), std::string(body.begin(), body.end()));
}

TEST_F(SimStoreTest, ScreenIsKeptAsDataNumbersAndPicture) {
  Bytes header{0x00, 0x01, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0x0C, 0x0F, 0xFF, 0, 0, 0, 0};
  Bytes data(1024, 0x00);
  data[448] = 0x80;
  m_store.StoreScreen(header, data);
  EXPECT_EQ(ReadFileBytes(m_dir.File("screen-param-005.dat")), std::string(data.begin(), data.end()));
  EXPECT_EQ(ReadFileBytes(m_dir.File("screen-param-005.txt")), "kind 1\nscreen 5\nregisters 10 11 12 4095\n");
  EXPECT_EQ(ReadFileBytes(m_dir.File("screen-param-005.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(ErrorsReported(), "");

  Bytes odd{0x00, 0x09, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Kind 9 and number 0x0100 give "kind9-256". The 32 bytes are still kept as data; only the
  // picture needs 1024.
  m_store.StoreScreen(odd, Bytes(32, 0xFF));
  EXPECT_EQ(ReadFileBytes(m_dir.File("screen-kind9-256.dat")), std::string(32, '\xFF'));
  EXPECT_FALSE(test::FileExists(m_dir.File("screen-kind9-256.png")));
  EXPECT_EQ(ErrorsReported(), "velkor-sim: cannot store " + m_dir.path() +
                                  "/screen-kind9-256.png: received 32 screen bytes instead of 1024\n");
}

TEST_F(SimStoreTest, AFolderThatCannotTakeTheFileIsReportedAndLeftClean) {
  std::string missing = m_dir.File("gone");
  CSimFolderStore store(missing, m_errors);
  store.StoreProgram(3, {0x01});
  EXPECT_EQ(ErrorsReported(), "velkor-sim: cannot store " + missing + "/program-003.bin: No such file or directory\n");
  EXPECT_FALSE(test::FileExists(missing));
}

}  // namespace
}  // namespace velkor::sim

/*
 * Writes small greyscale images and takes the PNG bytes apart by hand, inflating the pixel data
 * with zlib, so the writer is not checked by a reader of its own.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "common/Png.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

// PNG stores integers high byte first. Going through uint8_t keeps bytes from 0x80 up from being
// sign-extended where char is signed.
std::uint32_t BigEndian32(const std::string& s, std::size_t at) {
  return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint8_t(s[at + 3]);
}

TEST(Png, WritesPixelsThatDecodeBack) {
  test::TempDir dir;
  const int w = 3, h = 2;
  std::vector<std::uint8_t> grey = {0, 255, 0, 255, 0, 255};
  ASSERT_TRUE(WriteGreyPng(dir.File("p.png"), w, h, grey));
  std::string png = test::ReadFileBytes(dir.File("p.png"));
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian32(png, 16), 3u);
  EXPECT_EQ(BigEndian32(png, 20), 2u);
  EXPECT_EQ(png[24], 8) << "8-bit";
  EXPECT_EQ(png[25], 0) << "greyscale";

  std::size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // A chunk's length stands in the four bytes before its type, and its data follows the type.
  std::uint32_t length = BigEndian32(png, idat - 4);
  // Each row starts with a filter byte, here 0, so two rows of three pixels make 2 * (3 + 1) = 8
  // bytes.
  std::vector<std::uint8_t> raw(h * (w + 1));
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(png.data() + idat + 4), length), Z_OK);
  EXPECT_EQ(raw, (std::vector<std::uint8_t>{0, 0, 255, 0, 0, 255, 0, 255}));
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST(Png, RefusesMismatchedSizeAndUnwritablePath) {
  test::TempDir dir;
  std::string reason;
  // Three pixels cannot fill 2 x 2.
  EXPECT_FALSE(WriteGreyPng(dir.File("p.png"), 2, 2, {1, 2, 3}, &reason));
  EXPECT_FALSE(test::FileExists(dir.File("p.png")));
  EXPECT_FALSE(WriteGreyPng(dir.File("missing/p.png"), 1, 1, {0}, &reason));
  EXPECT_EQ(reason, "No such file or directory");
}

}  // namespace
}  // namespace velkor

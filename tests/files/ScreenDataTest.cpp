/*
 * Pins down how a 64 by 128 one-bit bitmap becomes screen data: which files are accepted and with
 * what message, where a pixel lands, and how the result is stored. The bitmap tests build a file
 * in memory, put it in a TempDir folder and read it back through ReadBitmapScreen. Converted data
 * also goes through ScreenDataToDisplayGrey, so the layout is checked both as bytes and as the
 * picture on the display. The last test changes a process-wide environment variable and puts it
 * back.
 */
#include "files/ScreenData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "support/BitmapMaker.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::MakeScreenBitmap;
using test::TempDir;

// The valid 1086-byte file that the header tests then damage or cut short.
std::string AllWhite() {
  return MakeScreenBitmap([](int, int) { return false; });
}

// ReadBitmapScreen takes a path, so the bytes must pass through a real file. Calls with the same
// dir share one file name, so each picture takes the place of the one before.
BitmapReadResult ReadFromBytes(const TempDir& dir, const std::string& bytes) {
  std::string path = dir.File("picture.bmp");
  test::WriteFileBytes(path, bytes);
  return ReadBitmapScreen(path);
}

struct HeaderCase {
  const char* what;
  std::function<void(std::string&)> spoil;
  const char* message;  // nullptr: accepted
};

// Header fields count as 16-bit values, low byte first. The valid size 1086 is 0x043E, so 0x3F at
// offset 2 makes 1087, while a 1 at offset 4 adds 65536 in the upper half and goes unnoticed. The
// cases with two wrong fields fix the order: width and data size are each tested before bits per
// pixel.
TEST(BitmapHeaderTest, EachFieldIsTestedInOrderWithItsMessage) {
  const HeaderCase cases[] = {
      {"not BM", [](std::string& f) { f[1] = 'A'; }, "文件格式错误: Identifier ERR!!!"},
      {"size 1087", [](std::string& f) { f[2] = 0x3F; }, "文件格式错误: File Size ERR!!!"},
      {"width 65", [](std::string& f) { f[18] = 65; }, "文件格式错误: Width ERR!!!"},
      {"top-down height -128", [](std::string& f) { f[22] = static_cast<char>(0x80); f[23] = static_cast<char>(0xFF); },
       "文件格式错误: Height ERR!!!"},
      {"data size 1025", [](std::string& f) { f[34] = 1; }, "文件格式错误: Bitmap Data Size ERR!!"},
      {"4 bits per pixel", [](std::string& f) { f[28] = 4; }, "文件格式错误: Bits Per Pixel ERR!!"},
      {"width and bits both wrong: width first",
       [](std::string& f) { f[18] = 32; f[28] = 8; }, "文件格式错误: Width ERR!!!"},
      {"data size and bits both wrong: data size first",
       [](std::string& f) { f[35] = 8; f[28] = 24; }, "文件格式错误: Bitmap Data Size ERR!!"},
      {"only low 16 bits of the size count", [](std::string& f) { f[4] = 1; }, nullptr},
      {"high halves, planes and compression untested",
       [](std::string& f) { f[20] = 1; f[24] = 1; f[26] = 9; f[30] = 3; f[36] = 1; }, nullptr},
  };
  TempDir dir;
  for (const HeaderCase& c : cases) {
    // A fresh file for each case, so that damage does not add up.
    std::string file = AllWhite();
    c.spoil(file);
    BitmapReadResult result = ReadFromBytes(dir, file);
    if (c.message) {
      EXPECT_FALSE(result.ok) << c.what;
      EXPECT_EQ(result.message, c.message) << c.what;
    } else {
      EXPECT_TRUE(result.ok) << c.what << ": " << result.message;
    }
  }
}

// The real length is compared too, but after the width field. The file cut to 62 bytes has a
// complete header and gets the size message; the one cut to 18 bytes still claims 1086 but fails
// on the width it no longer holds.
TEST(BitmapHeaderTest, FilesThatAreNotWholeBitmapsAreRefused) {
  TempDir dir;
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"register file", "This is Par.dat for VKR200S. By QEN.\r\n[S0000] = 1\r\n", "文件格式错误: Identifier ERR!!!"},
      {"empty file", "", "文件格式错误: Identifier ERR!!!"},
      {"header only, pixels missing", AllWhite().substr(0, 62), "文件格式错误: File Size ERR!!!"},
      {"one pixel byte short", AllWhite().substr(0, 1085), "文件格式错误: File Size ERR!!!"},
      {"cut before the width", AllWhite().substr(0, 18), "文件格式错误: Width ERR!!!"},
  };
  for (const auto& c : cases) {
    BitmapReadResult result = ReadFromBytes(dir, c.bytes);
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_EQ(result.message, c.message) << c.what;
  }
  BitmapReadResult missing = ReadBitmapScreen(dir.File("nowhere.bmp"));
  EXPECT_EQ(missing.message, "不能打开文件:" + dir.File("nowhere.bmp") + " !");
}

// Black is a set bit in the screen data and white a cleared one.
TEST(ScreenConversionTest, PlainPicturesGiveUniformData) {
  TempDir dir;
  BitmapReadResult white = ReadFromBytes(dir, AllWhite());
  ASSERT_TRUE(white.ok);
  EXPECT_EQ(white.data, ScreenData{});
  BitmapReadResult black = ReadFromBytes(dir, MakeScreenBitmap([](int, int) { return true; }));
  ASSERT_TRUE(black.ok);
  ScreenData allSet;
  allSet.fill(0xFF);
  EXPECT_EQ(black.data, allSet);
}

// The colour table changes no byte: only whether the user is warned that the
// display will show the picture inverted.
TEST(ScreenConversionTest, ColourTableWithIndexZeroLighterWarnsAndKeepsTheBytes) {
  // Index 0 must be strictly lighter to cause the warning: two equal entries give none. The tables
  // pass their length 8 because a literal would otherwise end at its first zero byte.
  const struct {
    const char* what;
    std::string table;  // index 0 then index 1: blue, green, red, 0
    bool warns;
  } cases[] = {
      {"black, white", std::string("\0\0\0\0\xFF\xFF\xFF\0", 8), false},
      {"white, black (ImageMagick)", std::string("\xFF\xFF\xFF\0\0\0\0\0", 8), true},
      {"light grey, dark grey", std::string("\xC0\xC0\xC0\0\x40\x40\x40\0", 8), true},
      {"dark blue, yellow", std::string("\x80\0\0\0\0\xFF\xFF\0", 8), false},
      {"both black (no table to speak of)", std::string(8, '\0'), false},
  };
  TempDir dir;
  // One black pixel in each row, so inverted bytes could not equal the plain result.
  std::string bitmap = MakeScreenBitmap([](int x, int y) { return x == y % 64; });
  BitmapReadResult plain = ReadFromBytes(dir, bitmap);
  ASSERT_TRUE(plain.ok);
  for (const auto& c : cases) {
    // Eight bytes replace eight: the file keeps its length, and nothing of the previous case's
    // table remains.
    bitmap.replace(BMP_COLOUR_TABLE_OFFSET, 8, c.table);
    BitmapReadResult read = ReadFromBytes(dir, bitmap);
    ASSERT_TRUE(read.ok) << c.what;
    EXPECT_EQ(read.data, plain.data) << c.what;
    EXPECT_EQ(read.warning, c.warns ? "注意：位图颜色表中索引 0 为白色，控制器把索引 0 显示为黑点，液晶画面将是反色的。" : "")
        << c.what;
  }
}

struct PixelCase {
  int x, y;        // in the bitmap, y from the top
  int dataIndex;   // the one byte of screen data that changes
  std::uint8_t bit;
  int displayX, displayY;  // where the display shows the pixel
};

// The index is (y / 64 * 8 + 7 - x / 8) * 64 + y % 64 and the bit 0x80 >> (x % 8). For pixel 10,70
// that is block 8 + 7 - 1 = 14, byte 6 within it and bit 0x20. The display spot is (y, 63 - x),
// here 70,53.
constexpr PixelCase PIXEL_CASES[] = {
    {0, 0, 448, 0x80, 0, 63},       // top-left corner
    {63, 127, 575, 0x01, 127, 0},   // bottom-right corner
    {63, 0, 0, 0x01, 0, 0},
    {0, 64, 960, 0x80, 64, 63},     // first row of the lower half
    {10, 70, 14 * 64 + 6, 0x20, 70, 53},
};

TEST(ScreenConversionTest, SinglePixelsLandInTheirByteBitAndDisplaySpot) {
  TempDir dir;
  for (const PixelCase& c : PIXEL_CASES) {
    BitmapReadResult result =
        ReadFromBytes(dir, MakeScreenBitmap([&](int x, int y) { return x == c.x && y == c.y; }));
    ASSERT_TRUE(result.ok);
    // Every byte is compared, so a pixel that also sets a bit elsewhere fails.
    for (int i = 0; i < SCREEN_DATA_SIZE; ++i) {
      EXPECT_EQ(result.data[i], i == c.dataIndex ? c.bit : 0) << "pixel " << c.x << "," << c.y << " byte " << i;
    }
    std::vector<std::uint8_t> grey = ScreenDataToDisplayGrey(result.data.data());
    // A wrong size ends the test here, before the loop indexes past the end.
    ASSERT_EQ(grey.size(), static_cast<std::size_t>(DISPLAY_WIDTH * DISPLAY_HEIGHT));
    for (int i = 0; i < DISPLAY_WIDTH * DISPLAY_HEIGHT; ++i) {
      bool black = i == c.displayY * DISPLAY_WIDTH + c.displayX;
      EXPECT_EQ(grey[i], black ? 0 : 255) << "pixel " << c.x << "," << c.y << " display " << i % 128 << ","
                                          << i / 128;
    }
  }
}

// Both edges are needed: merely swapping x and y would also bring the top row to the left, but
// would leave the left column at the top.
TEST(ScreenConversionTest, DisplayShowsTheBitmapTurnedAnticlockwise) {
  // A black left column and a black top row of the bitmap.
  ScreenData data = ConvertBitmapPixels(reinterpret_cast<const std::uint8_t*>(
      MakeScreenBitmap([](int x, int y) { return x == 0 || y == 0; }).data() + BMP_PIXEL_OFFSET));
  std::vector<std::uint8_t> grey = ScreenDataToDisplayGrey(data.data());
  for (int y = 0; y < DISPLAY_HEIGHT; ++y) {
    for (int x = 0; x < DISPLAY_WIDTH; ++x) {
      bool black = x == 0 || y == DISPLAY_HEIGHT - 1;  // top row -> left column, left column -> bottom row
      EXPECT_EQ(grey[y * DISPLAY_WIDTH + x], black ? 0 : 255) << x << "," << y;
    }
  }
}

TEST(ScreenDataFileTest, WritesTheBytesAndReplacesALinkInsteadOfFollowingIt) {
  TempDir dir;
  std::string victim = dir.File("victim");
  test::WriteFileBytes(victim, "keep me");
  std::string path = dir.File("data/dat01.dat");
  ASSERT_EQ(::mkdir(dir.File("data").c_str(), 0700), 0);
  // A write that followed this link would overwrite victim and leave path a link.
  ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
  ScreenData data;
  // Since 7 is odd, the values run through all 256 bytes before repeating, so shifted data shows.
  for (int i = 0; i < SCREEN_DATA_SIZE; ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  std::string message;
  ASSERT_TRUE(WriteScreenDataFile(path, data, &message)) << message;
  EXPECT_EQ(test::ReadFileBytes(path), std::string(data.begin(), data.end()));
  EXPECT_EQ(test::ReadFileBytes(victim), "keep me");
  struct stat info {};
  // lstat looks at the path itself; stat would follow a link and report its target.
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST(ScreenDataFileTest, AFolderThatCannotExistGivesTheMessageWithThePath) {
  TempDir dir;
  // A regular file where the folder should be makes the write fail even for root, which permission
  // bits would not.
  test::WriteFileBytes(dir.File("plain"), "a file, not a folder");
  std::string path = dir.File("plain/dat01.dat");
  std::string message;
  EXPECT_FALSE(WriteScreenDataFile(path, ScreenData{}, &message));
  EXPECT_EQ(message, "不能生成文件： " + path + " ！");
}

TEST(ScreenDataFileTest, LivesInTheDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the text behind old; afterwards old serves only to tell
  // unset from empty.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/some/where", 1);
  // EXPECT, not ASSERT, so that a failure still reaches the line that restores the variable.
  EXPECT_EQ(ScreenDataFilePath(), "/some/where/VelkorPC/dat01.dat");
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace velkor

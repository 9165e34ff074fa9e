#pragma once
// The controller's LCD screen: the 64 x 128 one-bit bitmap the user draws,
// the 1024 bytes of screen data the controller takes, the picture the
// display shows for them and the screen data file they are streamed from.
//
// Screen data is 16 rows of 64 bytes. Rows 0..7 come from the upper half of
// the bitmap (image rows 0..63), rows 8..15 from the lower half; within a
// half, data row p takes the bitmap's 8-pixel column 7 - p, and byte j of the
// row is image row j of that half, inverted (colour index 0 becomes a set
// bit). On the display the bitmap therefore appears turned a quarter turn
// anticlockwise: 128 pixels wide, 64 high, with the bitmap's top row as the
// display's left column.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/FileSystem.h"

namespace velkor {

constexpr int BMP_WIDTH = 64;
constexpr int BMP_HEIGHT = 128;
constexpr int BMP_ROW_BYTES = BMP_WIDTH / 8;                      // 8
constexpr int BMP_PIXEL_BYTES = BMP_ROW_BYTES * BMP_HEIGHT;       // 1024
constexpr int BMP_PIXEL_OFFSET = 62;                              // 14 + 40 + two palette entries
constexpr int BMP_FILE_SIZE = BMP_PIXEL_OFFSET + BMP_PIXEL_BYTES;  // 1086
constexpr int BMP_TESTED_HEADER_SIZE = 61;                        // what the checks look at

constexpr int SCREEN_DATA_ROWS = 16;
constexpr int SCREEN_DATA_ROW_BYTES = 64;
constexpr int SCREEN_DATA_SIZE = SCREEN_DATA_ROWS * SCREEN_DATA_ROW_BYTES;  // 1024
constexpr int SCREEN_BLOCKS = SCREEN_DATA_SIZE / 16;                        // 64 packets

constexpr int DISPLAY_WIDTH = 128;
constexpr int DISPLAY_HEIGHT = 64;

using ScreenData = std::array<std::uint8_t, SCREEN_DATA_SIZE>;

// The message of the first field test that `header` fails (type, file size,
// width, height, image data size, bits per pixel); std::nullopt when all pass.
// `header` holds the file's first bytes; bytes past its end count as 0, so a
// truncated header fails the test of the first field it lacks.
std::optional<std::string> CheckBitmapHeader(const std::vector<std::uint8_t>& header);

// Converts the 1024 pixel bytes of the bitmap (as stored at file offset 62:
// bottom row first, 8 bytes a row, leftmost pixel in the top bit) into screen
// data.
ScreenData ConvertBitmapPixels(const std::uint8_t* pixels);

// The picture the display shows for `screenData` (1024 bytes):
// DISPLAY_WIDTH x DISPLAY_HEIGHT grey bytes, row after row from the top,
// 0 black (a set bit) and 255 white.
std::vector<std::uint8_t> ScreenDataToDisplayGrey(const std::uint8_t* screenData);

// The controller sets a dot for colour index 0 whatever colour the bitmap's
// table gives it. A table that makes index 0 the lighter colour (ImageMagick
// writes white first) therefore shows on the display inverted; the bytes
// stay as they are and the user is told with MSG_INDEX_ZERO_WHITE.
constexpr int BMP_COLOUR_TABLE_OFFSET = 54;  // 14 + 40: blue, green, red, 0 for index 0, then index 1

// True when the two-entry colour table at `colourTable` makes index 0
// lighter than index 1 (by the sum of its blue, green and red).
bool IndexZeroIsLighter(const std::uint8_t* colourTable);

// Everything the bitmap file gave: screen data, or the message that refuses it.
struct BitmapReadResult {
  bool ok = false;
  std::string message;  // user message when !ok
  std::string warning;  // when ok: MSG_INDEX_ZERO_WHITE, or empty
  ScreenData data{};
};

// Opens `path`, runs the header tests and converts the pixels. A file whose
// header passes but which is shorter than BMP_FILE_SIZE is refused with the
// file-size message rather than converting rows that are not there. Only a
// regular file is read (a FIFO or a device gets the open message at once).
BitmapReadResult ReadBitmapScreen(const std::string& path, IFileSystem& fileSystem = PosixFileSystem());

// Where the screen data file lives: dat01.dat in DataDir().
std::string ScreenDataFilePath();

// Writes the 1024 bytes to `path`, replacing the file as a whole
// (SafeReplace.h), so a symbolic link planted at `path` is replaced rather
// than followed, a device or FIFO there is refused and a failed write leaves
// the old file alone. Creates the folder if needed. False with the user
// message MSG_CANNOT_CREATE (naming `path`) when it cannot.
bool WriteScreenDataFile(const std::string& path, const ScreenData& data, std::string* message,
                         IFileSystem& fileSystem = PosixFileSystem());

}  // namespace velkor

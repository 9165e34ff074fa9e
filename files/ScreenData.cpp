#include "files/ScreenData.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "common/Messages.h"
#include "common/Paths.h"
#include "common/SafeReplace.h"

namespace velkor {

namespace {

struct HeaderField {
  int offset;
  std::uint16_t required;
  const char* message;
};

// The low 16 bits of each field, little-endian, in the order they are tested.
constexpr HeaderField BITMAP_FIELDS[] = {
    {0, 0x4D42, MSG_BITMAP_IDENTIFIER},
    {2, BMP_FILE_SIZE, MSG_BITMAP_FILE_SIZE},
    {18, BMP_WIDTH, MSG_BITMAP_WIDTH},
    {22, BMP_HEIGHT, MSG_BITMAP_HEIGHT},
    {34, BMP_PIXEL_BYTES, MSG_BITMAP_DATA_SIZE},
    {28, 1, MSG_BITMAP_BITS_PER_PIXEL},
};

std::uint8_t ByteAt(const std::vector<std::uint8_t>& bytes, int offset) {
  return offset < static_cast<int>(bytes.size()) ? bytes[offset] : 0;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::optional<std::string> CheckBitmapHeader(const std::vector<std::uint8_t>& header) {
  for (const HeaderField& field : BITMAP_FIELDS) {
    std::uint16_t value = static_cast<std::uint16_t>(ByteAt(header, field.offset) |
                                                     (ByteAt(header, field.offset + 1) << 8));
    if (value != field.required) return std::string(field.message);
  }
  return std::nullopt;
}

ScreenData ConvertBitmapPixels(const std::uint8_t* pixels) {
  ScreenData data{};
  constexpr int HALF = BMP_HEIGHT / 2;
  for (int y = 0; y < BMP_HEIGHT; ++y) {
    // The file stores the bottom row first.
    const std::uint8_t* imageRow = pixels + (BMP_HEIGHT - 1 - y) * BMP_ROW_BYTES;
    int firstDataRow = y < HALF ? 0 : 8;
    int j = y % HALF;
    for (int p = 0; p < 8; ++p) {
      data[(firstDataRow + p) * SCREEN_DATA_ROW_BYTES + j] = static_cast<std::uint8_t>(~imageRow[7 - p]);
    }
  }
  return data;
}

std::vector<std::uint8_t> ScreenDataToDisplayGrey(const std::uint8_t* screenData) {
  std::vector<std::uint8_t> grey(DISPLAY_WIDTH * DISPLAY_HEIGHT, 255);
  // Display column x is image row x; display row y is image column 63 - y,
  // which sits in data row (y / 8) of its half at bit (y % 8).
  for (int x = 0; x < DISPLAY_WIDTH; ++x) {
    int firstDataRow = x < 64 ? 0 : 8;
    int j = x % 64;
    for (int y = 0; y < DISPLAY_HEIGHT; ++y) {
      std::uint8_t byte = screenData[(firstDataRow + y / 8) * SCREEN_DATA_ROW_BYTES + j];
      if (byte & (1u << (y % 8))) grey[y * DISPLAY_WIDTH + x] = 0;
    }
  }
  return grey;
}

bool IndexZeroIsLighter(const std::uint8_t* colourTable) {
  const auto brightness = [](const std::uint8_t* entry) { return entry[0] + entry[1] + entry[2]; };
  return brightness(colourTable) > brightness(colourTable + 4);
}

BitmapReadResult ReadBitmapScreen(const std::string& path, IFileSystem& fileSystem) {
  BitmapReadResult result;
  std::unique_ptr<IReadableFile> file;
  std::string start;
  if (fileSystem.OpenForReading(path, file) != 0 || ReadUpTo(*file, BMP_FILE_SIZE, start) != 0) {
    result.message = FillMessage(MSG_CANNOT_OPEN_FILE, {path});
    return result;
  }
  const std::vector<std::uint8_t> bytes(start.begin(), start.end());
  std::vector<std::uint8_t> tested(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), BMP_TESTED_HEADER_SIZE));
  if (auto failure = CheckBitmapHeader(tested)) {
    result.message = *failure;
    return result;
  }
  if (bytes.size() < static_cast<std::size_t>(BMP_FILE_SIZE)) {
    result.message = MSG_BITMAP_FILE_SIZE;
    return result;
  }
  // Its header says 1086 bytes only in its low 16 bits: a file of 66622
  // bytes or 3 GB passes that and is no screen.
  if (file->Info().nSize > BMP_FILE_SIZE) {
    result.message = FillMessage(MSG_FILE_TOO_LARGE, {path, std::to_string(BMP_FILE_SIZE)});
    return result;
  }
  result.data = ConvertBitmapPixels(bytes.data() + BMP_PIXEL_OFFSET);
  if (IndexZeroIsLighter(bytes.data() + BMP_COLOUR_TABLE_OFFSET)) result.warning = MSG_INDEX_ZERO_WHITE;
  result.ok = true;
  return result;
}

std::string ScreenDataFilePath() { return DataDir() + "/dat01.dat"; }

bool WriteScreenDataFile(const std::string& path, const ScreenData& data, std::string* message,
                         IFileSystem& fileSystem) {
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  // The data file lives in our own folder: a link planted at its name is
  // replaced, never followed.
  if (EnsureDirectory(FolderOf(path)) && ReplaceFileContents(fileSystem, path, bytes, LinkPolicy::REPLACE) == 0)
    return true;
  if (message) *message = FillMessage(MSG_CANNOT_CREATE, {path});
  return false;
}

}  // namespace velkor

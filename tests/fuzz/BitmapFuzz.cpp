// The screen data side of the LCD download over any bytes: the bitmap checks
// of ReadBitmapScreen, the conversion of the pixels (held against the picture
// the display must show: the bitmap turned a quarter turn anticlockwise,
// colour index 0 black), the header block of the screen target and the
// screen data file.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "files/ScreenData.h"
#include "link/ScreenHeader.h"

using namespace velkor;

namespace {

VELKOR_FUZZ_MODEL bool PixelIsIndexZero(const std::uint8_t* pixels, int column, int row) {
  const std::uint8_t byte = pixels[(BMP_HEIGHT - 1 - row) * BMP_ROW_BYTES + column / 8];
  return (byte & (0x80 >> (column % 8))) == 0;
}

VELKOR_FUZZ_MODEL void CheckConversion(const std::uint8_t* pixels) {
  const ScreenData data = ConvertBitmapPixels(pixels);
  const std::vector<std::uint8_t> grey = ScreenDataToDisplayGrey(data.data());
  if (grey.size() != static_cast<std::size_t>(DISPLAY_WIDTH * DISPLAY_HEIGHT)) fuzz::Finding("display picture of the wrong size");
  const std::uint8_t* shown = grey.data();
  for (int y = 0; y < DISPLAY_HEIGHT; ++y) {
    for (int x = 0; x < DISPLAY_WIDTH; ++x) {
      // Display column x shows image row x; display row y shows image column 63 - y.
      const std::uint8_t expected = PixelIsIndexZero(pixels, BMP_WIDTH - 1 - y, x) ? 0 : 255;
      if (shown[y * DISPLAY_WIDTH + x] != expected)
        fuzz::Finding("the display would not show the bitmap", "display x " + std::to_string(x) + " y " + std::to_string(y));
    }
  }
}

bool HeaderFieldsPass(const std::string& file) {
  struct Field {
    std::size_t offset;
    unsigned required;
  };
  constexpr Field FIELDS[] = {{0, 0x4D42}, {2, BMP_FILE_SIZE}, {18, BMP_WIDTH}, {22, BMP_HEIGHT}, {34, BMP_PIXEL_BYTES}, {28, 1}};
  for (const Field& field : FIELDS) {
    auto byteAt = [&](std::size_t i) { return i < file.size() ? static_cast<unsigned char>(file[i]) : 0u; };
    if ((byteAt(field.offset) | byteAt(field.offset + 1) << 8) != field.required) return false;
  }
  return true;
}

void CheckReadBitmap(const std::string& file) {
  const std::string path = fuzz::ScratchPath("screen.bmp");
  fuzz::WriteScratchFile(path, file);
  const BitmapReadResult result = ReadBitmapScreen(path);
  // Exactly the format's size: a longer file is more than the controller takes.
  const bool acceptable = HeaderFieldsPass(file) && file.size() == static_cast<std::size_t>(BMP_FILE_SIZE);
  if (result.ok != acceptable) fuzz::Finding("ReadBitmapScreen accepted or refused the wrong file");
  if (!result.ok) {
    if (result.message.empty()) fuzz::Finding("a refused bitmap has no message");
    return;
  }
  const auto* pixels = reinterpret_cast<const std::uint8_t*>(file.data()) + BMP_PIXEL_OFFSET;
  if (result.data != ConvertBitmapPixels(pixels)) fuzz::Finding("ReadBitmapScreen converted other pixels than the file's");

  const std::string dataPath = fuzz::ScratchPath("screen/dat01.dat");
  std::string message;
  if (!WriteScreenDataFile(dataPath, result.data, &message)) fuzz::Finding("screen data file not written", message);
  if (fuzz::ReadScratchFile(dataPath) != std::string(result.data.begin(), result.data.end()))
    fuzz::Finding("screen data file holds other bytes than the screen data");
}

// atoi taken as 16 bits, high byte first.
void PutReference(std::array<std::uint8_t, 16>& header, int offset, const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  header[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  header[static_cast<std::size_t>(offset) + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

void CheckHeaderBlock(const ScreenTarget& target) {
  ScreenHeader expected{};
  if (target.kind != SCREEN_KIND_BOOT) {
    expected[1] = static_cast<std::uint8_t>(target.kind);
    PutReference(expected, 2, target.screenNo);
    if (target.kind == SCREEN_KIND_PARAM)
      for (int i = 0; i < 4; ++i) PutReference(expected, 4 + 2 * i, target.reg[static_cast<std::size_t>(i)]);
  }
  if (BuildScreenHeader(target) != expected) fuzz::Finding("screen header block differs from the table of the screen kinds");
  (void)CheckScreenTarget(target);
}

// Six characters keep strtol clear of overflow, which atoi leaves undefined.
std::string NumberText(FuzzedDataProvider& input) { return input.ConsumeRandomLengthString(6); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  ScreenTarget target;
  target.kind = input.ConsumeIntegralInRange(0, 2);
  target.screenNo = NumberText(input);
  for (std::string& reg : target.reg) reg = NumberText(input);
  CheckHeaderBlock(target);

  std::string file = input.ConsumeRemainingBytesAsString();
  std::vector<std::uint8_t> pixels(file.begin(), file.end());
  pixels.resize(BMP_PIXEL_BYTES);
  CheckConversion(pixels.data());
  // A file that passes the checks is rare by chance: give every tenth input
  // a valid header in front of its bytes.
  if (size % 10 == 0 && file.size() > 2) {
    std::string header(BMP_PIXEL_OFFSET, '\0');
    header[0] = 'B';
    header[1] = 'M';
    header[2] = static_cast<char>(BMP_FILE_SIZE & 0xFF);
    header[3] = static_cast<char>(BMP_FILE_SIZE >> 8);
    header[18] = BMP_WIDTH;
    header[22] = static_cast<char>(BMP_HEIGHT);
    header[28] = 1;
    header[34] = 0;
    header[35] = BMP_PIXEL_BYTES >> 8;
    file = header + file;
  }
  CheckReadBitmap(file);
  return 0;
}

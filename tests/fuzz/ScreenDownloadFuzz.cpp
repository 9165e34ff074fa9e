// The LCD screen download against a scripted controller: the screen kind and
// numbers come from the input, the bitmap is a fixed valid one, the rest is
// the controller's script (see TransferFuzz.h).

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "TransferFuzz.h"
#include "link/Protocol.h"
#include "link/ScreenDownload.h"

using namespace velkor;

namespace {

// A 64 x 128 one-bit bitmap with a striped picture.
const std::string& BitmapPath() {
  static const std::string path = [] {
    std::string file(BMP_FILE_SIZE, '\0');
    const unsigned char header[] = {'B', 'M', BMP_FILE_SIZE & 0xFF, BMP_FILE_SIZE >> 8};
    file.replace(0, sizeof header, reinterpret_cast<const char*>(header), sizeof header);
    file[18] = BMP_WIDTH;
    file[22] = static_cast<char>(BMP_HEIGHT);
    file[28] = 1;
    file[35] = BMP_PIXEL_BYTES >> 8;
    for (int i = BMP_PIXEL_OFFSET; i < BMP_FILE_SIZE; ++i) file[static_cast<std::size_t>(i)] = static_cast<char>(i * 37);
    std::string bitmapPath = fuzz::ScratchPath("screen.bmp");
    fuzz::WriteScratchFile(bitmapPath, file);
    return bitmapPath;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  fuzz::TransferWitness witness;
  CScreenDownload download(witness, witness, witness);
  download.m_strFilePath = BitmapPath();
  download.m_nScreenKind = input.ConsumeIntegralInRange(0, 2);
  download.m_strScreenNo = input.ConsumeRandomLengthString(4);
  for (std::string& reg : download.m_strReg) reg = input.ConsumeRandomLengthString(4);
  const fuzz::TransferLimits limits{CScreenDownload::START_SILENCE_TICKS, CScreenDownload::SILENCE_TICKS,
                                    SCREEN_BLOCKS, wire::SCREEN.end};
  fuzz::RunScriptedTransfer(download, witness, limits, input.ConsumeRemainingBytes<std::uint8_t>());
  return 0;
}

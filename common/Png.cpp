/*
 * Builds a greyscale PNG in memory and then hands the finished bytes to ReplaceFileContents, so
 * nothing is written before the picture is complete. The rows are packed by zlib into a single
 * IDAT chunk, framed by IHDR and IEND, and each chunk carries its own length and checksum.
 */
#include "common/Png.h"

#include <zlib.h>

namespace velkor {

namespace {

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
  PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length, which is why `typeAt` is taken
  // after the length has been put.
  uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  PutBigEndian32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool WriteGreyPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& grey,
                  std::string* reason, IFileSystem& fileSystem, LinkPolicy links) {
  if (width <= 0 || height <= 0 || grey.size() != static_cast<std::size_t>(width) * height) {
    if (reason) *reason = "picture size does not match its data";
    return false;
  }
  // Each row is prefixed with filter type 0 (none).
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    // The filter byte makes each row one longer: a picture of 3 x 2 gives 8 bytes in `raw`.
    raw.push_back(0);
    raw.insert(raw.end(), grey.begin() + y * width, grey.begin() + (y + 1) * width);
  }
  // The worst case for this many bytes. `packedSize` goes into compress as the room in the buffer
  // and comes out as the packed length, to which the buffer is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);

  std::vector<std::uint8_t> header;
  PutBigEndian32(header, static_cast<std::uint32_t>(width));
  PutBigEndian32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit greyscale, deflate, no interlace

  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(file, "IHDR", header);
  AppendChunk(file, "IDAT", packed);
  AppendChunk(file, "IEND", {});

  const int error = ReplaceFileContents(fileSystem, path,
                                       std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), links);
  if (error != 0 && reason) *reason = ErrorText(error);
  return error == 0;
}

}  // namespace velkor

#pragma once
// A minimal PNG writer for the small monochrome pictures this project makes
// (screen previews, the simulator's record of a received screen).

#include <cstdint>
#include <string>
#include <vector>

#include "common/SafeReplace.h"

namespace velkor {

// Writes an 8-bit greyscale PNG. `grey` holds width x height bytes, row after
// row from the top, 0 black and 255 white. The file is replaced as a whole
// (SafeReplace.h): False with a reason on failure, the old file as it was.
bool WriteGreyPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& grey,
                  std::string* reason = nullptr, IFileSystem& fileSystem = PosixFileSystem(),
                  LinkPolicy links = LinkPolicy::FOLLOW);

}  // namespace velkor

#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "support/TempDir.h"

namespace velkor::test {

// Windows has no mkdtemp: random names until one is new. The path is given
// with forward slashes, as the tests join names to it with '/'.
std::string MakeTempFolder() {
  constexpr int ATTEMPTS = 100;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device noise;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    const std::filesystem::path folder = base / ("velkor-test-" + std::to_string(noise() % 1000000));
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder.generic_string();
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("no temporary folder could be made");
}

}  // namespace velkor::test

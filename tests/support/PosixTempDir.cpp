/*
 * Makes a temporary folder through mkdtemp and hands back its path.
 */
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/TempDir.h"

namespace velkor::test {

std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velkor-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's inside `pattern` itself, so the buffer must be
  // writable.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace velkor::test

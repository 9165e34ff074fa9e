#pragma once
// Paths are UTF-8 inside the program. The standard library takes a narrow
// string as the ANSI code page on Windows, which loses every character that
// code page lacks (a Chinese name on a Western system); these conversions
// keep every character on both systems.

#include <filesystem>
#include <string>

namespace velkor {

inline std::filesystem::path Utf8Path(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace velkor

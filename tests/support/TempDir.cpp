/*
 * Gives tests a folder that lasts as long as its TempDir, plus small helpers for file contents,
 * folder listings and byte vectors. The constructor leaves the making of the folder to
 * MakeTempFolder, which differs by platform. The helpers are free functions that share no state
 * with the object and take any path.
 */
#include "support/TempDir.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velkor::test {

TempDir::TempDir() : m_path(MakeTempFolder()) {}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests make folders read-only; give the owner the right back so they go.
  for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  // The error_code overload reports a failure through `ec` instead of throwing, which would end
  // the program from a destructor.
  std::filesystem::remove_all(m_path, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened reads as an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Anything that isn't a hex digit is skipped: "06 00 0A" becomes the digits "06000A", then the
// pairs 06, 00, 0A, giving 6, 0, 10.
std::vector<std::uint8_t> Hex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  std::string digits;
  for (char c : hex)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  // `i + 1` keeps the pairs whole; an odd last digit is dropped, so "060" gives just 6.
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace velkor::test

namespace velkor::test {

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, so sorting makes listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace velkor::test

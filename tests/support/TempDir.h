#pragma once
// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes.

#include <cstdint>
#include <string>
#include <vector>

namespace velkor::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// A new folder "velkor-test-XXXXXX" in the system's temporary folder
// (PosixTempDir.cpp or Win32TempDir.cpp); throws when it cannot be made.
std::string MakeTempFolder();

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The names in `folder`, hidden ones included, sorted.
std::vector<std::string> FolderNames(const std::string& folder);
std::vector<std::uint8_t> Bytes(const std::string& s);
// "06 00 0A" -> bytes; blanks between bytes are optional.
std::vector<std::uint8_t> Hex(const std::string& hex);

}  // namespace velkor::test

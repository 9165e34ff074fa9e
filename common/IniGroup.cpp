#include "common/IniGroup.h"

#include <cerrno>
#include <sstream>

#include "common/Paths.h"
#include "common/SafeReplace.h"

namespace velkor {

namespace {

bool IsGroupHeader(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  return start != std::string::npos && line[start] == '[';
}

std::string Trimmed(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string::npos) return std::string();
  const std::size_t end = line.find_last_not_of(" \t\r");
  return line.substr(start, end - start + 1);
}

}  // namespace

bool WriteIniGroup(const std::string& path, const std::string& group, const IniEntries& entries,
                   std::string* reason, IFileSystem& fileSystem) {
  std::string block = "[" + group + "]\n";
  for (const auto& [key, value] : entries) block += key + "=" + value + "\n";

  std::string old;
  const int readError = ReadWholeFile(fileSystem, path, INI_FILE_LIMIT, old);
  if (readError != 0 && readError != ENOENT) {
    *reason = ErrorText(readError);
    return false;
  }
  std::istringstream in(old);
  std::string text;
  bool inGroup = false;
  bool written = false;
  for (std::string line; std::getline(in, line);) {
    if (IsGroupHeader(line)) {
      inGroup = Trimmed(line) == "[" + group + "]";
      if (inGroup) {
        text += block;
        written = true;
        continue;
      }
    }
    if (!inGroup) text += line + "\n";
  }
  if (!written) text += block;
  const int writeError = ReplaceFileContents(fileSystem, path, text);
  if (writeError != 0) *reason = ErrorText(writeError);
  return writeError == 0;
}

}  // namespace velkor

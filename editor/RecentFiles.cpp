#include "editor/RecentFiles.h"

#include <optional>

#include "common/IniGroup.h"
#include "common/Paths.h"

namespace velkor {

namespace {

std::string KeyOf(std::size_t index) { return "File" + std::to_string(index + 1); }

// Characters of UTF-8 text: every byte that does not continue a sequence
// starts one. Bytes that are not UTF-8 count one each.
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char byte : text) {
    if ((byte & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The text before the last '/', empty when there is none.
std::string BeforeLastSlash(const std::string& text) {
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

// The text after the last '/', all of it when there is none.
std::string AfterLastSlash(const std::string& text) {
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace

std::vector<std::string> ReadRecentFiles() {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < RECENT_FILE_LIMIT; ++i) {
    const std::optional<std::string> path = ReadConfigValue(RECENT_FILE_GROUP, KeyOf(i));
    if (path && !path->empty()) paths.push_back(*path);
  }
  return paths;
}

bool WriteRecentFiles(const std::vector<std::string>& paths, std::string* reason) {
  IniEntries entries;
  for (std::size_t i = 0; i < paths.size() && i < RECENT_FILE_LIMIT; ++i) entries.emplace_back(KeyOf(i), paths[i]);
  return WriteConfigGroup(RECENT_FILE_GROUP, entries, reason);
}

std::string AbbreviatedPath(const std::string& path) {
  if (CharacterCount(path) <= RECENT_FILE_LABEL_LENGTH) return path;
  const std::string prefix = ".../";
  std::string shown = AfterLastSlash(path);
  std::string rest = BeforeLastSlash(path);
  while (!rest.empty()) {
    const std::string candidate = AfterLastSlash(rest) + "/" + shown;
    if (CharacterCount(candidate) + prefix.size() > RECENT_FILE_LABEL_LENGTH) break;
    shown = candidate;
    rest = BeforeLastSlash(rest);
  }
  return prefix + shown;
}

}  // namespace velkor

#include "common/IniGroup.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "common/EditorText.h"

namespace velkor {

namespace {

constexpr std::string_view BLANKS = " \t\r\v\f";

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(BLANKS);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(BLANKS) - start + 1);
}

std::string GroupLine(const std::string& group) { return "[" + group + "]"; }

// True when the entry reads back as given through ParseIniLine.
bool EntryReadsBack(const std::string& key, const std::string& value) {
  const IniLine line = ParseIniLine(key + "=" + value);
  return !key.empty() && key.find('\n') == std::string::npos && value.find('\n') == std::string::npos && line.kind == INI_ENTRY &&
         line.text == key && line.value == value;
}

}  // namespace

IniLine ParseIniLine(std::string_view text) {
  IniLine line;
  const std::string_view trimmed = Trimmed(text);
  if (!trimmed.empty() && trimmed.front() == '[') {
    line.kind = INI_GROUP;
    line.text = trimmed;
    return line;
  }
  const std::size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return line;
  line.kind = INI_ENTRY;
  line.text = Trimmed(trimmed.substr(0, eq));
  line.value = Trimmed(trimmed.substr(eq + 1));
  return line;
}

std::optional<std::string> ReadIniValue(const std::string& path, const std::string& group, const std::string& key) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string header = GroupLine(group);
  bool inGroup = false;
  for (std::string text; std::getline(in, text);) {
    const IniLine line = ParseIniLine(text);
    if (line.kind == INI_GROUP) inGroup = line.text == header;
    if (inGroup && line.kind == INI_ENTRY && line.text == key) return line.value;
  }
  return std::nullopt;
}

bool WriteIniGroup(const std::string& path, const std::string& group, const IniEntries& entries,
                   std::string* reason) {
  std::string block = GroupLine(group) + "\n";
  for (const auto& [key, value] : entries) {
    if (!EntryReadsBack(key, value)) {
      *reason = "the entry \"" + key + "\" cannot be stored as it is";
      return false;
    }
    block += key + "=" + value + "\n";
  }

  std::ifstream in(path, std::ios::binary);
  if (!in && errno != ENOENT) {
    *reason = std::strerror(errno);
    return false;
  }
  const std::string header = GroupLine(group);
  std::string text;
  bool inGroup = false;
  bool written = false;
  for (std::string line; std::getline(in, line);) {
    const IniLine parsed = ParseIniLine(line);
    if (parsed.kind == INI_GROUP) {
      inGroup = parsed.text == header;
      if (inGroup && !written) text += block;
      written = written || inGroup;
    }
    if (!inGroup) text += line + "\n";
  }
  if (!written) text += block;
  return ReplaceFileContents(path, text, reason);
}

}  // namespace velkor

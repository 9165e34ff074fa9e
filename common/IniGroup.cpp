/*
 * Reads and rewrites one group of an INI file, line by line. Reader and writer both classify lines
 * through ParseIniLine and compare group lines with GroupLine's text, and the writer tests each
 * entry through that same parser before it opens the file, so both sides agree on what an entry
 * is.
 */
#include "common/IniGroup.h"

#include <cerrno>
#include <sstream>

#include "common/SafeReplace.h"

namespace velkor {

namespace {

constexpr std::string_view BLANKS = " \t\r\v\f";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(BLANKS);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(BLANKS) - start + 1);
}

std::string GroupLine(const std::string& group) { return "[" + group + "]"; }

// True when the entry reads back as given through ParseIniLine.
bool EntryReadsBack(const std::string& key, const std::string& value) {
  const IniLine line = ParseIniLine(key + "=" + value);
  // The line breaks need a test of their own, as ParseIniLine takes its input for one line. The
  // comparison catches the rest: the value " a" comes back as "a", and a key starting with '['
  // makes a group line.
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
  // Only the first '=' splits: "a = b=c" gives the key "a" and the value "b=c".
  const std::size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return line;
  line.kind = INI_ENTRY;
  line.text = Trimmed(trimmed.substr(0, eq));
  line.value = Trimmed(trimmed.substr(eq + 1));
  return line;
}

std::optional<std::string> ReadIniValue(const std::string& path, const std::string& group, const std::string& key) {
  std::string text;
  if (ReadWholeFile(PosixFileSystem(), path, INI_FILE_LIMIT, text) != 0) return std::nullopt;
  // Editors on Windows start a UTF-8 file with a byte-order mark.
  if (text.compare(0, UTF8_BOM.size(), UTF8_BOM) == 0) text.erase(0, UTF8_BOM.size());
  std::istringstream in(text);
  const std::string header = GroupLine(group);
  bool inGroup = false;
  for (std::string lineText; std::getline(in, lineText);) {
    const IniLine line = ParseIniLine(lineText);
    if (line.kind == INI_GROUP) inGroup = line.text == header;
    if (inGroup && line.kind == INI_ENTRY && line.text == key) return line.value;
  }
  return std::nullopt;
}

bool WriteIniGroup(const std::string& path, const std::string& group, const IniEntries& entries,
                   std::string* reason, IFileSystem& fileSystem) {
  std::string block = GroupLine(group) + "\n";
  for (const auto& [key, value] : entries) {
    if (!EntryReadsBack(key, value)) {
      *reason = "the entry \"" + key + "\" cannot be stored as it is";
      return false;
    }
    block += key + "=" + value + "\n";
  }

  std::string old;
  const int readError = ReadWholeFile(fileSystem, path, INI_FILE_LIMIT, old);
  // Only a missing file counts as empty. Going on after another error would replace the file by
  // this group alone.
  if (readError != 0 && readError != ENOENT) {
    *reason = ErrorText(readError);
    return false;
  }
  std::istringstream in(old);
  const std::string header = GroupLine(group);
  std::string text;
  bool inGroup = false;
  bool written = false;
  for (std::string line; std::getline(in, line);) {
    const IniLine parsed = ParseIniLine(line);
    if (parsed.kind == INI_GROUP) {
      // The new block goes where the group first stands. A repeat sets `inGroup` without adding
      // the block again, so its lines, comments included, are dropped below.
      inGroup = parsed.text == header;
      if (inGroup && !written) text += block;
      written = written || inGroup;
    }
    if (!inGroup) text += line + "\n";
  }
  if (!written) text += block;
  const int writeError = ReplaceFileContents(fileSystem, path, text);
  if (writeError != 0) *reason = ErrorText(writeError);
  return writeError == 0;
}

}  // namespace velkor

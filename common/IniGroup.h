#pragma once
// The configuration file's INI rules, shared by the one reader and the one
// writer so that what is written reads back as written (see Paths.h for the
// file itself).
//
// A line is what lies between LF bytes. Blanks (space, tab, CR, vertical tab,
// form feed) at either end of a line, key or value do not count: a file
// written with CR LF line ends, or with a stray CR in front of a line, reads
// as the same groups and entries.
// - A line whose first character that is not a blank is '[' opens a group;
//   it is the group G when it reads "[G]".
// - Any other line holding '=' is an entry of the group above it: the key
//   before the first '=', the value after it.
// - Every other line (comments, empty lines) means nothing and is kept.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/FileSystem.h"

namespace velkor {

enum IniLineKind { INI_OTHER, INI_GROUP, INI_ENTRY };

struct IniLine {
  IniLineKind kind = INI_OTHER;
  std::string text;   // INI_GROUP: the line without blanks ("[G]"); INI_ENTRY: the key
  std::string value;  // INI_ENTRY: the value without blanks
};

// One line (without its LF) by the rules above.
IniLine ParseIniLine(std::string_view line);

// The value of `key` in `[group]` of the INI file at `path`; std::nullopt
// when the file, group or key is missing. The first entry of that key wins.
// A UTF-8 byte-order mark at the start is skipped.
std::optional<std::string> ReadIniValue(const std::string& path, const std::string& group, const std::string& key);

// Far beyond any configuration of ours; a file past it is not read at all.
constexpr std::size_t INI_FILE_LIMIT = 1024 * 1024;

using IniEntries = std::vector<std::pair<std::string, std::string>>;

// Replaces the lines of `[group]` in the file at `path` by `entries`
// ("Key=Value" each, in order), keeping every other line as it was; a missing
// group is added at the end, a missing file is created, and a group that
// stands in the file more than once is left once. The file is replaced as a
// whole (see ReplaceFileContents), so a failure leaves it as it was.
// False with a reason when it cannot be read or written, or when an entry
// would not read back as given (a line break anywhere, blanks at the ends of
// a key or value, a key that is empty, holds '=' or starts with '['): the
// file is then not touched.
bool WriteIniGroup(const std::string& path, const std::string& group, const IniEntries& entries,
                   std::string* reason, IFileSystem& fileSystem = PosixFileSystem());

}  // namespace velkor

#pragma once
// Rewrites one group of an INI-style configuration file (see Paths.h for the
// format and for reading values back).

#include <string>
#include <utility>
#include <vector>

#include "common/FileSystem.h"

namespace velkor {

using IniEntries = std::vector<std::pair<std::string, std::string>>;

// Replaces the lines of `[group]` in the file at `path` by `entries`
// ("Key=Value" each, in order), keeping every other line as it was; a missing
// group is added at the end, a missing file is created. The file is replaced
// as a whole (see ReplaceFileContents), so a failure leaves it as it was.
// False with a strerror text when it cannot be read or written.
bool WriteIniGroup(const std::string& path, const std::string& group, const IniEntries& entries,
                   std::string* reason, IFileSystem& fileSystem = PosixFileSystem());

}  // namespace velkor

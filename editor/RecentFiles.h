#pragma once
// The recent-file list of the File menu: how the configuration file keeps it
// and how an entry is shown in the menu.
//
// The configuration holds the list in the group "[Recent File List]" as
// File1 (the most recent) to File4, each the path as it was opened, UTF-8.

#include <cstddef>
#include <string>
#include <vector>

namespace velkor {

constexpr const char* RECENT_FILE_GROUP = "Recent File List";
constexpr std::size_t RECENT_FILE_LIMIT = 4;
// Longest menu label, in characters, that a path is shown whole in.
constexpr std::size_t RECENT_FILE_LABEL_LENGTH = 30;

// The non-empty entries File1 to File4 of the configuration file, in that
// order; empty when the file or the group is missing.
std::vector<std::string> ReadRecentFiles();

// Replaces the group with File1.. for `paths` (at most RECENT_FILE_LIMIT are
// written), creating the configuration folder if needed. False with a reason
// when it cannot be written; the file is then as it was.
bool WriteRecentFiles(const std::vector<std::string>& paths, std::string* reason);

// `path` (UTF-8) as the File menu shows it: whole when it has at most
// RECENT_FILE_LABEL_LENGTH characters, else "..." and the file name with as
// many of the folders before it as keep the label within that length. The
// file name is never cut, so a label can still be longer; characters are
// counted as the user sees them, never as bytes.
std::string AbbreviatedPath(const std::string& path);

}  // namespace velkor

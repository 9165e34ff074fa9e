/*
 * Reads and writes the settings in one INI file, whose path is worked out afresh on each call.
 */
#include <cerrno>

#include "common/Messages.h"
#include "common/Paths.h"
#include "common/SafeReplace.h"

// The settings on Linux: the INI file of Paths.h.
namespace velkor {

std::optional<std::string> ReadConfigValue(const std::string& group, const std::string& key) {
  return ReadIniValue(ConfigFilePath(), group, key);
}

bool WriteConfigGroup(const std::string& group, const IniEntries& entries, std::string* reason) {
  // The folder has to exist before the file can be written in it; if it cannot be made, the file
  // is not touched.
  return EnsureDirectory(ConfigDir(), reason) && WriteIniGroup(ConfigFilePath(), group, entries, reason);
}

std::string ConfigLocation() { return ConfigFilePath(); }

std::optional<std::string> ConfigProblem() {
  std::string text;
  const int error = ReadWholeFile(PosixFileSystem(), ConfigFilePath(), INI_FILE_LIMIT, text);
  // No file is the normal state before settings are first saved, so ENOENT is not reported.
  if (error == 0 || error == ENOENT) return std::nullopt;
  return FillMessage(MSG_CONFIG_UNREADABLE, {ConfigFilePath(), ErrorText(error)});
}

}  // namespace velkor

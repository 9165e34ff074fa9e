#pragma once
// Where VelkorPC keeps its configuration and data on this machine.
//
// Windows (Win32Paths.cpp, Win32ConfigStore.cpp): the data in the user's
// application data folder, %APPDATA%\VelkorPC; the settings in the registry,
// under HKEY_CURRENT_USER\<CONFIG_REGISTRY_KEY>, a subkey per group holding a
// string value per key. Linux (PosixPaths.cpp, PosixConfigStore.cpp):
//
// Configuration: $XDG_CONFIG_HOME/VelkorPC/VelkorPC.conf, or
// ~/.config/VelkorPC/VelkorPC.conf. It is an INI-style file: "[Group]" lines,
// then "Key=Value" lines. The desktop program writes its recent-file list and
// settings there; the serial layer reads the [Ports] group (COM1=/dev/ttyUSB0).
// Data: $XDG_DATA_HOME/VelkorPC, or ~/.local/share/VelkorPC.
// ~ is $HOME, or without it the home folder the password database gives the
// user, never a folder other users share; a configuration file is read up to
// INI_FILE_LIMIT bytes.

#include <cstddef>
#include <optional>
#include <string>

#include "common/IniGroup.h"

namespace velkor {

std::string ConfigDir();
std::string ConfigFilePath();
std::string DataDir();

// Creates `dir` and its missing parents with mode 0700. False with a reason
// (strerror text) when it cannot.
bool EnsureDirectory(const std::string& dir, std::string* reason = nullptr);

// The value of `key` in `[group]` of the settings (on Linux with blanks
// around key and value removed); std::nullopt when the file, group or key is
// missing.
std::optional<std::string> ReadConfigValue(const std::string& group, const std::string& key);

// Replaces the settings of `[group]` by `entries`, in order, creating the
// configuration folder where needed (see WriteIniGroup for the file's rules).
// False with a reason when they cannot be written; nothing is lost then.
bool WriteConfigGroup(const std::string& group, const IniEntries& entries, std::string* reason);

// Where the settings are, for messages: the file's path, or the registry key.
std::string ConfigLocation();

// The registry key of the settings on Windows, below HKEY_CURRENT_USER.
constexpr const char* CONFIG_REGISTRY_KEY = "Software\\Local AppWizard-Generated Applications\\VelkorPC";

// What to tell the user, once per start, when the configuration file is
// there but cannot be read (too large, a folder, a FIFO, no permission):
// its settings, the port names among them, are not in force. Nothing when
// it reads or does not exist.
std::optional<std::string> ConfigProblem();
}  // namespace velkor

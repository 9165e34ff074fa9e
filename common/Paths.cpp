#include "common/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/SafeReplace.h"

namespace velkor {

namespace {

// Without $HOME (a service, `env -i`) the password database still knows the
// user's home; only when it does not either are the folders taken relative
// to the working folder.
std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const struct passwd* user = ::getpwuid(::geteuid());
  return user && user->pw_dir && *user->pw_dir ? user->pw_dir : ".";
}

// An XDG base directory: the variable when it holds an absolute path (the
// XDG rules say to ignore relative ones), else the fallback under $HOME.
std::string XdgDir(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  return HomeDir() + "/" + fallbackUnderHome;
}

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string ConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config") + "/VelkorPC"; }

std::string ConfigFilePath() { return ConfigDir() + "/VelkorPC.conf"; }

std::string DataDir() { return XdgDir("XDG_DATA_HOME", ".local/share") + "/VelkorPC"; }

bool EnsureDirectory(const std::string& dir, std::string* reason) {
  for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    std::string prefix = dir.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      if (reason) *reason = std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (reason) *reason = std::strerror(ENOTDIR);
    return false;
  }
  return true;
}

std::optional<std::string> ReadIniValue(const std::string& path, const std::string& group, const std::string& key) {
  std::string text;
  if (ReadWholeFile(PosixFileSystem(), path, INI_FILE_LIMIT, text) != 0) return std::nullopt;
  std::istringstream in(text);
  const std::string header = "[" + group + "]";
  bool inGroup = false;
  for (std::string line; std::getline(in, line);) {
    line = Trim(line);
    if (!line.empty() && line.front() == '[') {
      inGroup = line == header;
      continue;
    }
    std::size_t eq = line.find('=');
    if (inGroup && eq != std::string::npos && Trim(line.substr(0, eq)) == key) return Trim(line.substr(eq + 1));
  }
  return std::nullopt;
}

std::optional<std::string> ReadConfigValue(const std::string& group, const std::string& key) {
  return ReadIniValue(ConfigFilePath(), group, key);
}

}  // namespace velkor

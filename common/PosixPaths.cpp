#include "common/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Where the files live on Linux: the XDG base directories.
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

}  // namespace velkor

#include <windows.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>

#include "common/FileSystem.h"
#include "common/Paths.h"
#include "common/Win32Text.h"

// Where the files live on Windows: the user's (roaming) application data
// folder, %APPDATA%\VelkorPC, for the configuration and the data alike.
namespace velkor {

namespace {

std::string ApplicationDataDir() {
  PWSTR folder = nullptr;
  std::string dir;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &folder))) {
    dir = Utf8FromWide(folder);
  }
  CoTaskMemFree(folder);
  if (!dir.empty()) return dir;
  // Without a profile (a service account) the working folder has to do.
  return ".";
}

}  // namespace

std::string ConfigDir() { return ApplicationDataDir() + "\\VelkorPC"; }

std::string ConfigFilePath() { return ConfigDir() + "\\VelkorPC.ini"; }

std::string DataDir() { return ConfigDir(); }

bool EnsureDirectory(const std::string& dir, std::string* reason) {
  const std::string_view separators = PathSeparators();
  // A drive ("C:\") or server share root is there or not; it is never made.
  for (std::size_t slash = dir.find_first_of(separators, 1);; slash = dir.find_first_of(separators, slash + 1)) {
    const std::string prefix = dir.substr(0, slash);
    if (!prefix.empty() && prefix.back() != ':' && !CreateDirectoryW(WideFromUtf8(prefix).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_ACCESS_DENIED) {
      if (reason) *reason = SystemErrorText(GetLastError() == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  FileInfo info;
  if (PosixFileSystem().Status(dir, info) != 0 || !info.IsDirectory()) {
    if (reason) *reason = SystemErrorText(ENOTDIR);
    return false;
  }
  return true;
}

}  // namespace velkor

/*
 * Tells file types apart by the type bits of the mode and turns error codes into text: the
 * FILE_ERROR_ codes are worded here, other values by SystemErrorText.
 */
#include "common/FileSystem.h"

namespace velkor {

bool FileInfo::IsRegular() const { return (nMode & FILE_MODE_TYPE) == FILE_MODE_REGULAR; }
bool FileInfo::IsDirectory() const { return (nMode & FILE_MODE_TYPE) == FILE_MODE_DIRECTORY; }

std::string ErrorText(int error) {
  if (error == FILE_ERROR_NOT_REGULAR) return "not a regular file";
  if (error == FILE_ERROR_TOO_LARGE) return "larger than the file's format allows";
  if (error == FILE_ERROR_FOREIGN_LINK)
    return "a symbolic link of another user in a shared folder, not followed";
  return SystemErrorText(error);
}

}  // namespace velkor

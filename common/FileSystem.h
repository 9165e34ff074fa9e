#pragma once
// Every file the libraries read or write goes through this small interface,
// so tests can run the real algorithms on real files and still make any
// single step fail (a write that breaks off, an fsync or a rename that is
// refused, a folder that may not be written), whoever runs them, root
// included.
//
// Every failing call reports an errno value or one of the FILE_ERROR_ codes
// below; 0 means success. Nothing here throws.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

// The file attributes in types of our own, wide enough on every system:
// Windows has no uid_t or nlink_t, and its off_t is 32 bits wide.
using FileMode = std::uint32_t;
using UserId = std::uint32_t;
using GroupId = std::uint32_t;
using LinkCount = std::uint64_t;
using DeviceId = std::uint64_t;
using FileId = std::uint64_t;
using FileSize = std::int64_t;

// The bits of FileMode, with the values that stat(2) gives on Linux, so its
// seam passes st_mode through; the Windows seam sets them from a file's
// attributes.
constexpr FileMode FILE_MODE_TYPE = 0170000;
constexpr FileMode FILE_MODE_REGULAR = 0100000;
constexpr FileMode FILE_MODE_DIRECTORY = 0040000;
constexpr FileMode FILE_MODE_CHARACTER_DEVICE = 0020000;
constexpr FileMode FILE_MODE_STICKY = 01000;
constexpr FileMode FILE_MODE_OTHERS_WRITE = 0002;
constexpr FileMode FILE_MODE_PERMISSIONS = 07777;

// Beside errno: the path names something that is not a regular file (a
// device, a FIFO, a socket) where only a regular file will do.
constexpr int FILE_ERROR_NOT_REGULAR = -1;
// Beside errno: the file is larger than its format allows.
constexpr int FILE_ERROR_TOO_LARGE = -2;
// Beside errno: a symbolic link in a sticky, world-writable folder (such as
// /tmp) that belongs neither to us nor to the folder's owner. Anyone may plant
// one there, so it is never followed, as the kernel's protected-symlinks
// rule has it, whether or not this machine turned that rule on.
constexpr int FILE_ERROR_FOREIGN_LINK = -3;

// What stat(2) (on Windows: the file's attributes and its file index) says of
// a file, and whether this process may write it.
struct FileInfo {
  FileMode nMode = 0;  // type and permission bits
  UserId nOwner = 0;
  GroupId nGroup = 0;
  LinkCount nLinks = 0;
  DeviceId nDevice = 0;
  FileId nInode = 0;
  FileSize nSize = 0;
  bool bWritable = false;  // root may write anything

  bool IsRegular() const;
  bool IsDirectory() const;
  bool SameFileAs(const FileInfo& other) const { return nDevice == other.nDevice && nInode == other.nInode; }
};

// A regular file opened for reading, read from its start to its end once.
class IReadableFile {
 public:
  virtual ~IReadableFile() = default;
  // Reads up to `size` bytes into `buffer`. Sets `count` to the bytes read;
  // a count of 0 with a result of 0 is the end of the file.
  virtual int Read(char* buffer, std::size_t size, std::size_t& count) = 0;
  // The file as it was when opened.
  virtual const FileInfo& Info() const = 0;
  // Waits for the exclusive advisory lock on this open file (flock(2); on
  // Windows LockFileEx on a byte beyond any data, so it keeps out the other
  // lockers but no reader); it is held until the file is closed. EINTR when a signal ended the wait.
  virtual int Lock() = 0;
  // The same for the shared lock that readers take: any number of readers
  // hold it at once, a writer's exclusive lock waits for them and they for
  // it.
  virtual int LockShared() = 0;
};

// A file opened for writing. Closing it is a step that can fail too: the data
// only counts as written once Close() returned 0.
class IWritableFile {
 public:
  virtual ~IWritableFile() = default;
  // Writes all `size` bytes or fails.
  virtual int Write(const char* data, std::size_t size) = 0;
  // Sets the permission bits (07777).
  virtual int SetPermissions(FileMode permissions) = 0;
  // Gives the file to `owner` and `group`, as chown(2) allows it.
  virtual int SetOwner(UserId owner, GroupId group) = 0;
  // Claims the disk space for `size` bytes up front, so that a later write
  // cannot run out of room half-way. 0 also where the file system cannot.
  virtual int Reserve(FileSize size) = 0;
  // Cuts the file to `size` bytes.
  virtual int Truncate(FileSize size) = 0;
  // Flushes the data to the disk and closes the file. Called at most once;
  // a file destroyed without it is closed without further checks.
  virtual int Close() = 0;
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // Opens an existing regular file for reading, without ever waiting on a
  // FIFO or a device: a folder gives EISDIR, anything else that is not a
  // regular file FILE_ERROR_NOT_REGULAR. On failure `file` is left empty.
  virtual int OpenForReading(const std::string& path, std::unique_ptr<IReadableFile>& file) = 0;
  // What the file that `path` names is, symbolic links followed.
  virtual int Status(const std::string& path, FileInfo& info) = 0;
  // What `path` itself is, a symbolic link not followed (lstat(2)).
  virtual int LinkStatus(const std::string& path, FileInfo& info) = 0;
  // The text of the symbolic link at `path`; EINVAL when `path` is not one.
  virtual int LinkTarget(const std::string& path, std::string& target) = 0;
  // Creates a new file with `permissions`, failing with EEXIST when anything
  // (a symbolic link included) already has that name.
  virtual int CreateExclusive(const std::string& path, FileMode permissions, std::unique_ptr<IWritableFile>& file) = 0;
  // Opens the existing regular file for writing in place, without cutting it.
  virtual int OpenForOverwrite(const std::string& path, std::unique_ptr<IWritableFile>& file) = 0;
  // Replaces `to` by `from` in one step, as rename(2) does.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
  // The names in a folder, "." and ".." left out.
  virtual int ListFolder(const std::string& folder, std::vector<std::string>& names) = 0;
  // The longest file name, in bytes, that `folder`'s file system takes.
  virtual int NameLimit(const std::string& folder, std::size_t& limit) = 0;
};

// The real file system of this machine (PosixFileSystem.cpp or
// Win32FileSystem.cpp, whichever the build chose). Lives for the whole run.
IFileSystem& PosixFileSystem();

// The characters that end a folder's name in a path: "/" on Linux, both
// slashes on Windows.
std::string_view PathSeparators();

// The platform's text for an errno value ("Permission denied"), or ours for
// a FILE_ERROR_ code.
std::string ErrorText(int error);
// The platform's text for an errno value alone; on Windows the wording of
// glibc, so that messages read the same on both systems.
std::string SystemErrorText(int error);

// For readers that work on a C stream: the regular file at `path` opened as
// IFileSystem::OpenForReading does, or nullptr with `error` set.
std::FILE* OpenRegularFileStream(const std::string& path, int& error);

}  // namespace velkor

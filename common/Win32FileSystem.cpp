#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "common/FileSystem.h"
#include "common/Win32Text.h"

// The file-system seam on Windows: wide-character calls on handles.
//
// Share modes: a reader shares reading and deleting, so any number of
// readers are in at once and a replacement may rename a new file over the
// one being read (the reader keeps the old contents, as on Linux), but
// nobody writes into a file while it is read. A writer shares nothing.
//
// Windows has no symbolic links in the Linux sense that this program needs
// to follow itself (the system follows them when a file is opened), no
// owners by number and no permission bits beyond the read-only attribute:
// LinkTarget always answers EINVAL, owners are 0, and a file's bits are
// 0644 or, read-only, 0444.
namespace velkor {

namespace {

constexpr FileMode REGULAR_WRITABLE = FILE_MODE_REGULAR | 0644;
constexpr FileMode REGULAR_READ_ONLY = FILE_MODE_REGULAR | 0444;
constexpr FileMode DIRECTORY_MODE = FILE_MODE_DIRECTORY | 0755;
constexpr FileMode DEVICE_MODE = FILE_MODE_CHARACTER_DEVICE | 0666;
// The longest name component of NTFS and FAT32, in UTF-16 units: at least
// as many UTF-8 bytes.
constexpr std::size_t NAME_LIMIT = 255;
// The lock is a byte far beyond any data: Windows' byte-range locks keep
// every other handle from reading what they cover, and only the other
// lockers are to be kept out, as flock(2) does on Linux.
constexpr DWORD LOCK_OFFSET_HIGH = 0x40000000;

struct ErrorMapping {
  DWORD win32;
  int error;
};

// The system's error codes that file calls give, as the errno values the
// libraries test for and report.
constexpr ErrorMapping ERROR_MAPPINGS[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},        {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},          {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},         {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},         {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},        {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_FILE_EXISTS, EEXIST},           {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},             {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG}, {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_DIRECTORY, ENOTDIR},            {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},     {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_OPERATION_ABORTED, EINTR},      {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},   {ERROR_NEGATIVE_SEEK, EINVAL},
};

int ErrnoOf(DWORD win32) {
  for (const ErrorMapping& mapping : ERROR_MAPPINGS) {
    if (mapping.win32 == win32) return mapping.error;
  }
  return EIO;
}

int LastError() { return ErrnoOf(GetLastError()); }

// The texts glibc gives, so a message reads the same on both systems.
struct ErrorWording {
  int error;
  const char* text;
};

constexpr ErrorWording ERROR_TEXTS[] = {
    {ENOENT, "No such file or directory"},
    {EACCES, "Permission denied"},
    {EROFS, "Read-only file system"},
    {EEXIST, "File exists"},
    {ENOSPC, "No space left on device"},
    {ENAMETOOLONG, "File name too long"},
    {EXDEV, "Invalid cross-device link"},
    {ENOTDIR, "Not a directory"},
    {EISDIR, "Is a directory"},
    {ENOTEMPTY, "Directory not empty"},
    {ENOMEM, "Cannot allocate memory"},
    {EINTR, "Interrupted system call"},
    {EINVAL, "Invalid argument"},
    {EMFILE, "Too many open files"},
    {EIO, "Input/output error"},
    {EBADF, "Bad file descriptor"},
    {EAGAIN, "Resource temporarily unavailable"},
    {EBUSY, "Device or resource busy"},
};

std::wstring Wide(const std::string& path) { return WideFromUtf8(path); }

FileMode ModeOf(DWORD attributes, DWORD fileType) {
  if (fileType != FILE_TYPE_DISK) return DEVICE_MODE;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return DIRECTORY_MODE;
  return attributes & FILE_ATTRIBUTE_READONLY ? REGULAR_READ_ONLY : REGULAR_WRITABLE;
}

int InfoOfHandle(HANDLE handle, FileInfo& info) {
  const DWORD fileType = GetFileType(handle);
  info = FileInfo();
  if (fileType != FILE_TYPE_DISK) {
    info.nMode = DEVICE_MODE;
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION data{};
  if (!GetFileInformationByHandle(handle, &data)) return LastError();
  info.nMode = ModeOf(data.dwFileAttributes, fileType);
  info.nLinks = data.nNumberOfLinks;
  info.nDevice = data.dwVolumeSerialNumber;
  info.nInode = (static_cast<FileId>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
  info.nSize = static_cast<FileSize>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  info.bWritable = !(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  return 0;
}

// What `path` is, without reading or writing it: a folder is opened too
// (backup semantics), a link itself when `followLinks` is false.
int StatusOf(const std::string& path, bool followLinks, FileInfo& info) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE handle = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  const int error = InfoOfHandle(handle, info);
  CloseHandle(handle);
  return error;
}

// Opens `path` for `access` only when it is a regular file: a folder gives
// EISDIR, a device or pipe FILE_ERROR_NOT_REGULAR (opening one never waits).
HANDLE OpenRegular(const std::string& path, DWORD access, DWORD share, FileInfo& info, int& error) {
  HANDLE handle = CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastError();
    // A folder cannot be opened as a file: say what it is.
    FileInfo what;
    if (error == EACCES && StatusOf(path, true, what) == 0 && what.IsDirectory()) error = EISDIR;
    return nullptr;
  }
  error = InfoOfHandle(handle, info);
  if (error == 0 && info.IsDirectory()) error = EISDIR;
  if (error == 0 && !info.IsRegular()) error = FILE_ERROR_NOT_REGULAR;
  if (error == 0) return handle;
  CloseHandle(handle);
  return nullptr;
}

constexpr DWORD READER_SHARE = FILE_SHARE_READ | FILE_SHARE_DELETE;
constexpr DWORD WRITER_SHARE = 0;

class CWin32ReadableFile final : public IReadableFile {
 public:
  CWin32ReadableFile(HANDLE handle, const FileInfo& info) : m_handle(handle), m_info(info) {}
  ~CWin32ReadableFile() override { CloseHandle(m_handle); }

  int Read(char* buffer, std::size_t size, std::size_t& count) override {
    DWORD got = 0;
    const DWORD ask = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    count = 0;
    if (!ReadFile(m_handle, buffer, ask, &got, nullptr)) return LastError();
    count = got;
    return 0;
  }

  const FileInfo& Info() const override { return m_info; }

  int Lock() override { return LockWith(LOCKFILE_EXCLUSIVE_LOCK); }
  int LockShared() override { return LockWith(0); }

 private:
  // Waits until the lock is granted; it ends when the handle is closed.
  int LockWith(DWORD flags) {
    OVERLAPPED where{};
    where.OffsetHigh = LOCK_OFFSET_HIGH;
    return LockFileEx(m_handle, flags, 0, 1, 0, &where) ? 0 : LastError();
  }

  HANDLE m_handle;
  FileInfo m_info;
};

class CWin32WritableFile final : public IWritableFile {
 public:
  explicit CWin32WritableFile(HANDLE handle) : m_handle(handle) {}
  ~CWin32WritableFile() override {
    if (m_handle) CloseHandle(m_handle);
  }

  int Write(const char* data, std::size_t size) override {
    while (size > 0) {
      DWORD put = 0;
      const DWORD ask = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
      if (!WriteFile(m_handle, data, ask, &put, nullptr)) return LastError();
      data += put;
      size -= put;
    }
    return 0;
  }

  // Only the owner's write bit has a Windows twin: the read-only attribute.
  int SetPermissions(FileMode permissions) override {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(m_handle, FileBasicInfo, &basic, sizeof basic)) return LastError();
    const DWORD others = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL);
    basic.FileAttributes = (permissions & 0200) ? others : others | FILE_ATTRIBUTE_READONLY;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(m_handle, FileBasicInfo, &basic, sizeof basic) ? 0 : LastError();
  }

  // Windows files have no owner by number to give.
  int SetOwner(UserId, GroupId) override { return 0; }

  int Reserve(FileSize size) override {
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = size;
    return SetFileInformationByHandle(m_handle, FileAllocationInfo, &allocation, sizeof allocation) ? 0 : LastError();
  }

  int Truncate(FileSize size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(m_handle, FileEndOfFileInfo, &end, sizeof end) ? 0 : LastError();
  }

  int Close() override {
    // A full disk or a lost network share may only show at the flush.
    int error = FlushFileBuffers(m_handle) ? 0 : LastError();
    if (!CloseHandle(m_handle) && error == 0) error = LastError();
    m_handle = nullptr;
    return error;
  }

 private:
  HANDLE m_handle;
};

class CWin32FileSystem final : public IFileSystem {
 public:
  int OpenForReading(const std::string& path, std::unique_ptr<IReadableFile>& file) override {
    FileInfo info;
    int error = 0;
    HANDLE handle = OpenRegular(path, GENERIC_READ, READER_SHARE, info, error);
    if (!handle) return error;
    file = std::make_unique<CWin32ReadableFile>(handle, info);
    return 0;
  }

  int Status(const std::string& path, FileInfo& info) override { return StatusOf(path, true, info); }

  int LinkStatus(const std::string& path, FileInfo& info) override { return StatusOf(path, false, info); }

  int LinkTarget(const std::string& path, std::string&) override {
    FileInfo info;
    if (int error = StatusOf(path, false, info)) return error;
    return EINVAL;
  }

  int CreateExclusive(const std::string& path, FileMode permissions, std::unique_ptr<IWritableFile>& file) override {
    const DWORD attributes = (permissions & 0200) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    HANDLE handle =
        CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, WRITER_SHARE, nullptr, CREATE_NEW, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    file = std::make_unique<CWin32WritableFile>(handle);
    return 0;
  }

  int OpenForOverwrite(const std::string& path, std::unique_ptr<IWritableFile>& file) override {
    FileInfo info;
    int error = 0;
    HANDLE handle = OpenRegular(path, GENERIC_READ | GENERIC_WRITE, WRITER_SHARE, info, error);
    if (!handle) return error;
    file = std::make_unique<CWin32WritableFile>(handle);
    return 0;
  }

  // ReplaceFileW puts the new file in the old one's place even while a
  // reader has the old one open; it needs a file to replace, so a new name
  // is a move. Both write through to the disk before they return.
  int Rename(const std::string& from, const std::string& to) override {
    const std::wstring source = Wide(from), target = Wide(to);
    if (ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)) return 0;
    const DWORD failure = GetLastError();
    if (failure != ERROR_FILE_NOT_FOUND && failure != ERROR_PATH_NOT_FOUND) return ErrnoOf(failure);
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    return MoveFileExW(source.c_str(), target.c_str(), flags) ? 0 : LastError();
  }

  int Remove(const std::string& path) override { return DeleteFileW(Wide(path).c_str()) ? 0 : LastError(); }

  int ListFolder(const std::string& folder, std::vector<std::string>& names) override {
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW((Wide(folder) + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return LastError();
    names.clear();
    do {
      const std::string name = Utf8FromWide(entry.cFileName);
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return 0;
  }

  int NameLimit(const std::string&, std::size_t& limit) override {
    limit = NAME_LIMIT;
    return 0;
  }
};

}  // namespace

IFileSystem& PosixFileSystem() {
  static CWin32FileSystem fileSystem;
  return fileSystem;
}

std::string_view PathSeparators() { return "/\\"; }

std::string SystemErrorText(int error) {
  for (const ErrorWording& wording : ERROR_TEXTS) {
    if (wording.error == error) return wording.text;
  }
  return std::strerror(error);
}

std::FILE* OpenRegularFileStream(const std::string& path, int& error) {
  FileInfo info;
  HANDLE handle = OpenRegular(path, GENERIC_READ, READER_SHARE, info, error);
  if (!handle) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    error = EMFILE;
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "rb");
  if (!stream) {
    error = errno;
    _close(fd);
  }
  return stream;
}

}  // namespace velkor

/*
 * Carries out the operations of IFileSystem with Linux system calls and returns 0 or an error
 * number from each. Opening hands out reader and writer objects that own their descriptor and
 * close it when destroyed. Existing files are opened through OpenRegular, which refuses folders,
 * FIFOs and devices before any byte is read or written; CreateExclusive does without it because it
 * makes a new file. Errors that show up late in writing are reported by the writer's Close and not
 * by its destructor, so a caller who needs to know calls Close.
 */
#include "common/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The file-system seam on Linux: descriptors, stat(2), flock(2), rename(2).
namespace velkor {

namespace {

FileInfo InfoOf(const struct stat& status, bool writable) {
  FileInfo info;
  info.nMode = status.st_mode;
  info.nOwner = status.st_uid;
  info.nGroup = status.st_gid;
  info.nLinks = status.st_nlink;
  info.nDevice = status.st_dev;
  info.nInode = status.st_ino;
  info.nSize = status.st_size;
  info.bWritable = writable;
  return info;
}

int OpenRetrying(const char* path, int flags, FileMode permissions = 0) {
  int fd;
  // O_CLOEXEC keeps the descriptor out of programs started later. `permissions` matters only
  // together with O_CREAT.
  do fd = ::open(path, flags | O_CLOEXEC, permissions);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens without waiting (a FIFO with no writer, a tty without carrier would
// block for ever), checks that a regular file was opened, then turns blocking
// back on for the reads. Returns the descriptor, or -1 with `error` set.
int OpenRegular(const std::string& path, int flags, FileInfo& info, int& error) {
  const int fd = OpenRetrying(path.c_str(), flags | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat status {};
  // The type is checked on the open descriptor, not on the path, so the file judged is the one
  // that will be used even if the path is renamed meanwhile. Each failing branch saves its error
  // before the close below can change errno.
  if (::fstat(fd, &status) != 0) {
    error = errno;
  } else if (S_ISDIR(status.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(status.st_mode)) {
    error = FILE_ERROR_NOT_REGULAR;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  } else {
    // access goes by the path and the real user, not by the descriptor or the effective user.
    info = InfoOf(status, ::access(path.c_str(), W_OK) == 0);
    error = 0;
    return fd;
  }
  ::close(fd);
  return -1;
}

// Owns `fd` from construction on; closing it also gives back a lock taken through it.
class CPosixReadableFile final : public IReadableFile {
 public:
  CPosixReadableFile(int fd, const FileInfo& info) : m_fd(fd), m_info(info) {}
  ~CPosixReadableFile() override { ::close(m_fd); }

  // Makes one successful read, so `count` may be less than `size`; a `count` of 0 with result 0 is
  // the end of the file.
  int Read(char* buffer, std::size_t size, std::size_t& count) override {
    ssize_t got;
    do got = ::read(m_fd, buffer, size);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
      count = 0;
      return errno;
    }
    count = static_cast<std::size_t>(got);
    return 0;
  }

  const FileInfo& Info() const override { return m_info; }

  // Not retried on EINTR: a signal is how the user ends a wait for a lock
  // that another program holds.
  int Lock() override { return ::flock(m_fd, LOCK_EX) == 0 ? 0 : errno; }
  int LockShared() override { return ::flock(m_fd, LOCK_SH) == 0 ? 0 : errno; }

 private:
  int m_fd;
  FileInfo m_info;
};

// Owns `fd` until Close sets it to -1. Destroyed without Close, it closes the descriptor with no
// fsync and reports nothing.
class CPosixWritableFile final : public IWritableFile {
 public:
  explicit CPosixWritableFile(int fd) : m_fd(fd) {}
  ~CPosixWritableFile() override {
    if (m_fd >= 0) ::close(m_fd);
  }

  // The one write loop of the program: a write may take part of the bytes.
  int Write(const char* data, std::size_t size) override {
    while (size > 0) {
      ssize_t put = ::write(m_fd, data, size);
      if (put < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      // Moves past the bytes taken: of 100 asked, 60 written leave 40 for the next round.
      data += put;
      size -= static_cast<std::size_t>(put);
    }
    return 0;
  }

  int SetPermissions(FileMode permissions) override { return ::fchmod(m_fd, permissions) == 0 ? 0 : errno; }
  int SetOwner(UserId owner, GroupId group) override { return ::fchown(m_fd, owner, group) == 0 ? 0 : errno; }

  int Reserve(FileSize size) override {
    // posix_fallocate returns its error instead of setting errno. A file system that cannot
    // reserve space, or a `size` of 0, counts as success, while a full disk is still reported. A
    // shorter file grows to `size`, so if less is written the rest has to be cut off with
    // Truncate.
    const int error = ::posix_fallocate(m_fd, 0, size);
    return error == EOPNOTSUPP || error == EINVAL ? 0 : error;
  }

  int Truncate(FileSize size) override { return ::ftruncate(m_fd, size) == 0 ? 0 : errno; }

  int Close() override {
    // A full disk or a lost network share may only show at fsync or close.
    int error = ::fsync(m_fd) == 0 ? 0 : errno;
    // An fsync error takes precedence over one from close. After EINTR Linux has released the
    // descriptor already, so close is not repeated and `m_fd` becomes -1 in either case.
    if (::close(m_fd) != 0 && error == 0 && errno != EINTR) error = errno;
    m_fd = -1;
    return error;
  }

 private:
  int m_fd;
};

class CPosixFileSystem final : public IFileSystem {
 public:
  int OpenForReading(const std::string& path, std::unique_ptr<IReadableFile>& file) override {
    FileInfo info;
    int error = 0;
    const int fd = OpenRegular(path, O_RDONLY, info, error);
    if (fd < 0) return error;
    file = std::make_unique<CPosixReadableFile>(fd, info);
    return 0;
  }

  int Status(const std::string& path, FileInfo& info) override {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno;
    info = InfoOf(status, ::access(path.c_str(), W_OK) == 0);
    return 0;
  }

  int LinkStatus(const std::string& path, FileInfo& info) override {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return errno;
    // Describes a symbolic link itself, not its target; write access is not asked for, so
    // `bWritable` is false here.
    info = InfoOf(status, false);
    return 0;
  }

  int LinkTarget(const std::string& path, std::string& target) override {
    char text[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    if (length < 0) return errno;
    // readlink cuts a long target without an error, so a completely filled buffer is treated as
    // too long. It adds no terminating zero either, hence the explicit length below.
    if (static_cast<std::size_t>(length) == sizeof text) return ENAMETOOLONG;
    target.assign(text, static_cast<std::size_t>(length));
    return 0;
  }

  int CreateExclusive(const std::string& path, FileMode permissions, std::unique_ptr<IWritableFile>& file) override {
    // With O_EXCL the call fails with EEXIST if the name is taken, even by a dangling link, so an
    // existing file is not opened or emptied. The umask still narrows `permissions`.
    const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, permissions);
    if (fd < 0) return errno;
    file = std::make_unique<CPosixWritableFile>(fd);
    return 0;
  }

  int OpenForOverwrite(const std::string& path, std::unique_ptr<IWritableFile>& file) override {
    FileInfo info;
    int error = 0;
    // Without O_TRUNC the old contents stay until they are overwritten, so shorter new contents
    // need a Truncate. A symbolic link as the last part of the path is refused.
    const int fd = OpenRegular(path, O_WRONLY | O_NOFOLLOW, info, error);
    if (fd < 0) return error;
    file = std::make_unique<CPosixWritableFile>(fd);
    return 0;
  }

  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

  int ListFolder(const std::string& folder, std::vector<std::string>& names) override {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return errno;
    names.clear();
    while (const struct dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return 0;
  }

  int NameLimit(const std::string& folder, std::size_t& limit) override {
    // pathconf returns -1 both on failure and when there is no limit, and only a failure sets
    // errno; clearing it first tells them apart. No limit is returned as EINVAL.
    errno = 0;
    const long value = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (value < 0) return errno != 0 ? errno : EINVAL;
    limit = static_cast<std::size_t>(value);
    return 0;
  }
};

}  // namespace

IFileSystem& PosixFileSystem() {
  // Made on first use and shared by all callers; it has no data members, so they share no state.
  static CPosixFileSystem fileSystem;
  return fileSystem;
}

std::string_view PathSeparators() { return "/"; }

std::string SystemErrorText(int error) {
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text;
}

std::FILE* OpenRegularFileStream(const std::string& path, int& error) {
  FileInfo info;
  const int fd = OpenRegular(path, O_RDONLY, info, error);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "rb");
  // fdopen takes over the descriptor only when it succeeds; fclose on the stream then closes it.
  if (!stream) {
    error = errno;
    ::close(fd);
  }
  return stream;
}

}  // namespace velkor

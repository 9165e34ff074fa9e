/*
 * Carries out file access with POSIX calls and reports a failure as the errno value it left.
 * CPosixFileSystem opens a descriptor and hands it to a reader or writer object, which from then
 * on owns it and closes it. An open, read or write broken off by a signal (EINTR) is repeated; a
 * close is not.
 */
#include "files/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkor {

namespace {

class CPosixReadableFile final : public IReadableFile {
 public:
  CPosixReadableFile(int fd, mode_t permissions) : m_fd(fd), m_permissions(permissions) {}
  ~CPosixReadableFile() override { ::close(m_fd); }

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

  mode_t Permissions() const override { return m_permissions; }

 private:
  int m_fd;
  mode_t m_permissions;
};

class CPosixWritableFile final : public IWritableFile {
 public:
  explicit CPosixWritableFile(int fd) : m_fd(fd) {}
  ~CPosixWritableFile() override {
    // Close() leaves -1 here, since a second close could hit a descriptor number that has been
    // given out again.
    if (m_fd >= 0) ::close(m_fd);
  }

  int Write(const char* data, std::size_t size) override {
    while (size > 0) {
      ssize_t put = ::write(m_fd, data, size);
      if (put < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      // write may take only part of the data: when 4 of 10 bytes are taken, the loop goes on with
      // the last 6.
      data += put;
      size -= static_cast<std::size_t>(put);
    }
    return 0;
  }

  int Close() override {
    // A full disk or a lost network share may only show at fsync or close.
    int error = ::fsync(m_fd) == 0 ? 0 : errno;
    // The descriptor is closed even after a failed fsync, whose error is then the one reported.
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
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    struct stat info {};
    // Opening a folder with O_RDONLY succeeds, so folders are refused here. The error is held in a
    // variable because close may change errno.
    int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error != 0) {
      ::close(fd);
      return error;
    }
    // The mask drops the file type bits: mode 0100644 becomes 0644.
    file = std::make_unique<CPosixReadableFile>(fd, info.st_mode & 07777);
    return 0;
  }

  int CreateForWriting(const std::string& path, std::optional<mode_t> permissions,
                       std::unique_ptr<IWritableFile>& file) override {
    int fd;
    // The mode given to open counts only for a new file and is cut by the umask, hence the fchmod
    // below for exact bits.
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions.value_or(0666));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    // Best effort: a file system without Unix permissions refuses this, and
    // the replacement is still worth having.
    if (permissions) (void)::fchmod(fd, *permissions);
    file = std::make_unique<CPosixWritableFile>(fd);
    return 0;
  }

  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }
};

}  // namespace

IFileSystem& PosixFileSystem() {
  // Built on the first call; C++ makes that initialization thread-safe.
  static CPosixFileSystem fileSystem;
  return fileSystem;
}

std::string ErrorText(int error) {
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text;
}

}  // namespace velkor

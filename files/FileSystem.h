#pragma once
// The file access of the register file and the character table, behind a small
// interface so tests can run the real algorithms on real files and still make
// any single step fail (a write that breaks off, a rename that is refused).
//
// Every failing call reports an errno value; 0 means success. Nothing here
// throws.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace velkor {

// A file opened for reading, read from its start to its end once.
class IReadableFile {
 public:
  virtual ~IReadableFile() = default;
  // Reads up to `size` bytes into `buffer`. Sets `count` to the bytes read;
  // a count of 0 with a result of 0 is the end of the file.
  virtual int Read(char* buffer, std::size_t size, std::size_t& count) = 0;
  // The permission bits of the file as it was opened (for a replacement to
  // keep them).
  virtual mode_t Permissions() const = 0;
};

// A file opened for writing. Closing it is a step that can fail too: the data
// only counts as written once Close() returned 0.
class IWritableFile {
 public:
  virtual ~IWritableFile() = default;
  // Writes all `size` bytes or fails.
  virtual int Write(const char* data, std::size_t size) = 0;
  // Flushes the data to the disk and closes the file. Called at most once;
  // a file destroyed without it is closed without further checks.
  virtual int Close() = 0;
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // Opens an existing file (not a folder) for reading. On failure `file` is
  // left empty and the errno value is returned.
  virtual int OpenForReading(const std::string& path, std::unique_ptr<IReadableFile>& file) = 0;
  // Creates the file, or truncates an existing one. With `permissions` the
  // file gets exactly those bits (where the file system allows it); without,
  // a new file gets the usual 0666 less the umask and an existing one keeps
  // its own.
  virtual int CreateForWriting(const std::string& path, std::optional<mode_t> permissions,
                               std::unique_ptr<IWritableFile>& file) = 0;
  // Replaces `to` by `from` in one step, as rename(2) does.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
};

// The real file system of this machine. Lives for the whole run.
IFileSystem& PosixFileSystem();

// The platform's text for an errno value ("Permission denied").
std::string ErrorText(int error);

}  // namespace velkor

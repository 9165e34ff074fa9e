#pragma once
// The real file system with switches that make one step fail the way a full
// disk, a lost share or a read-only folder would, whoever runs the test (root
// included). Counts the files it holds open so tests can see that every path
// of an operation closes them.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/FileSystem.h"

namespace velkor::test {

class CFaultyFileSystem final : public IFileSystem {
 public:
  // Each switch holds the errno value to fail with; 0 leaves the step alone.
  int nOpenError = 0;
  int nCreateError = 0;  // a read-only folder: EACCES
  int nRenameError = 0;
  int nCloseError = 0;   // the fsync or close of a written file
  // Writes succeed until this many bytes went to the file; the write that
  // crosses the limit puts its first part on disk and then fails.
  std::optional<std::size_t> writeLimit;
  int nWriteError = ENOSPC;
  // Reads hand out this many bytes, then fail with EIO.
  std::optional<std::size_t> readLimit;

  // What LinkStatus and Status report as the owner of these paths, as if
  // another user had made them.
  std::map<std::string, UserId> owners;
  // Each write to a file opened in place waits this long first: a slow disk
  // that keeps an in-place copy under way for a while.
  std::chrono::microseconds overwritePause{0};
  // The name limit of every folder, in place of the real one.
  std::optional<std::size_t> nameLimit;

  int nOpenFiles = 0;
  std::vector<std::string> created;
  std::vector<std::pair<std::string, std::string>> renamed;

  int OpenForReading(const std::string& path, std::unique_ptr<IReadableFile>& file) override {
    if (nOpenError) return nOpenError;
    std::unique_ptr<IReadableFile> real;
    if (int error = PosixFileSystem().OpenForReading(path, real)) return error;
    file = std::make_unique<CReader>(*this, std::move(real));
    return 0;
  }

  int Status(const std::string& path, FileInfo& info) override {
    return WithOwner(path, PosixFileSystem().Status(path, info), info);
  }

  int LinkStatus(const std::string& path, FileInfo& info) override {
    return WithOwner(path, PosixFileSystem().LinkStatus(path, info), info);
  }

  int NameLimit(const std::string& folder, std::size_t& limit) override {
    if (!nameLimit) return PosixFileSystem().NameLimit(folder, limit);
    limit = *nameLimit;
    return 0;
  }

  int LinkTarget(const std::string& path, std::string& target) override {
    return PosixFileSystem().LinkTarget(path, target);
  }

  int CreateExclusive(const std::string& path, FileMode permissions, std::unique_ptr<IWritableFile>& file) override {
    if (nCreateError) return nCreateError;
    std::unique_ptr<IWritableFile> real;
    if (int error = PosixFileSystem().CreateExclusive(path, permissions, real)) return error;
    created.push_back(path);
    file = std::make_unique<CWriter>(*this, std::move(real));
    return 0;
  }

  int OpenForOverwrite(const std::string& path, std::unique_ptr<IWritableFile>& file) override {
    std::unique_ptr<IWritableFile> real;
    if (int error = PosixFileSystem().OpenForOverwrite(path, real)) return error;
    file = std::make_unique<CWriter>(*this, std::move(real), overwritePause);
    return 0;
  }

  int ListFolder(const std::string& folder, std::vector<std::string>& names) override {
    return PosixFileSystem().ListFolder(folder, names);
  }

  int Rename(const std::string& from, const std::string& to) override {
    if (nRenameError) return nRenameError;
    renamed.emplace_back(from, to);
    return PosixFileSystem().Rename(from, to);
  }

  int Remove(const std::string& path) override { return PosixFileSystem().Remove(path); }

 private:
  int WithOwner(const std::string& path, int error, FileInfo& info) const {
    const auto owner = owners.find(path);
    if (error == 0 && owner != owners.end()) info.nOwner = owner->second;
    return error;
  }

  class CReader final : public IReadableFile {
   public:
    CReader(CFaultyFileSystem& owner, std::unique_ptr<IReadableFile> real) : m_owner(owner), m_real(std::move(real)) {
      ++m_owner.nOpenFiles;
    }
    ~CReader() override { --m_owner.nOpenFiles; }

    int Read(char* buffer, std::size_t size, std::size_t& count) override {
      count = 0;
      if (m_owner.readLimit) {
        if (m_nRead >= *m_owner.readLimit) return EIO;
        size = std::min(size, *m_owner.readLimit - m_nRead);
      }
      int error = m_real->Read(buffer, size, count);
      m_nRead += count;
      return error;
    }
    const FileInfo& Info() const override { return m_real->Info(); }
    int Lock() override { return m_real->Lock(); }
    int LockShared() override { return m_real->LockShared(); }

   private:
    CFaultyFileSystem& m_owner;
    std::unique_ptr<IReadableFile> m_real;
    std::size_t m_nRead = 0;
  };

  class CWriter final : public IWritableFile {
   public:
    CWriter(CFaultyFileSystem& owner, std::unique_ptr<IWritableFile> real,
            std::chrono::microseconds pause = std::chrono::microseconds(0))
        : m_owner(owner), m_real(std::move(real)), m_pause(pause) {
      ++m_owner.nOpenFiles;
    }
    ~CWriter() override { --m_owner.nOpenFiles; }

    int Write(const char* data, std::size_t size) override {
      std::this_thread::sleep_for(m_pause);
      if (m_owner.writeLimit && m_nWritten + size > *m_owner.writeLimit) {
        std::size_t part = *m_owner.writeLimit - m_nWritten;
        m_nWritten += part;
        if (int error = m_real->Write(data, part)) return error;
        return m_owner.nWriteError;
      }
      m_nWritten += size;
      return m_real->Write(data, size);
    }
    int SetPermissions(FileMode permissions) override { return m_real->SetPermissions(permissions); }
    int SetOwner(UserId owner, GroupId group) override { return m_real->SetOwner(owner, group); }
    int Reserve(FileSize size) override { return m_real->Reserve(size); }
    int Truncate(FileSize size) override { return m_real->Truncate(size); }
    int Close() override {
      int error = m_real->Close();
      return m_owner.nCloseError ? m_owner.nCloseError : error;
    }

   private:
    CFaultyFileSystem& m_owner;
    std::unique_ptr<IWritableFile> m_real;
    std::chrono::microseconds m_pause;
    std::size_t m_nWritten = 0;
  };
};

}  // namespace velkor::test

// How long the register editor waits for a page: a save rewrites the whole
// file (goal: under 5 ms for 4096 registers), a load of the last page reads
// through all of it (goal: under 2 ms).
//
// A real save ends with fsync, whose time belongs to the disk and to whatever
// else is writing to it; the "PageCacheOnly" runs leave it out to show what
// the save itself costs.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/RegisterFile.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

// The real file system, except that a closed file is not forced to the disk.
class CPageCacheFileSystem final : public IFileSystem {
 public:
  int OpenForReading(const std::string& path, std::unique_ptr<IReadableFile>& file) override {
    return PosixFileSystem().OpenForReading(path, file);
  }
  int Status(const std::string& path, FileInfo& info) override { return PosixFileSystem().Status(path, info); }
  int LinkStatus(const std::string& path, FileInfo& info) override { return PosixFileSystem().LinkStatus(path, info); }
  int NameLimit(const std::string& folder, std::size_t& limit) override {
    return PosixFileSystem().NameLimit(folder, limit);
  }
  int LinkTarget(const std::string& path, std::string& target) override {
    return PosixFileSystem().LinkTarget(path, target);
  }
  int CreateExclusive(const std::string& path, mode_t permissions, std::unique_ptr<IWritableFile>& file) override {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (fd < 0) return errno;
    file = std::make_unique<CWriter>(fd);
    return 0;
  }
  int OpenForOverwrite(const std::string& path, std::unique_ptr<IWritableFile>& file) override {
    return PosixFileSystem().OpenForOverwrite(path, file);
  }
  int Rename(const std::string& from, const std::string& to) override { return PosixFileSystem().Rename(from, to); }
  int Remove(const std::string& path) override { return PosixFileSystem().Remove(path); }
  int ListFolder(const std::string& folder, std::vector<std::string>& names) override {
    return PosixFileSystem().ListFolder(folder, names);
  }

 private:
  class CWriter final : public IWritableFile {
   public:
    explicit CWriter(int fd) : m_fd(fd) {}
    ~CWriter() override {
      if (m_fd >= 0) ::close(m_fd);
    }
    int Write(const char* data, std::size_t size) override {
      return ::write(m_fd, data, size) == static_cast<ssize_t>(size) ? 0 : EIO;
    }
    int SetPermissions(mode_t permissions) override { return ::fchmod(m_fd, permissions) == 0 ? 0 : errno; }
    int SetOwner(uid_t, gid_t) override { return 0; }
    int Reserve(off_t) override { return 0; }
    int Truncate(off_t size) override { return ::ftruncate(m_fd, size) == 0 ? 0 : errno; }
    int Close() override {
      int result = ::close(m_fd);
      m_fd = -1;
      return result == 0 ? 0 : errno;
    }

   private:
    int m_fd;
  };
};

// The page that holds S4095, the last one the editor shows.
constexpr std::int64_t LAST_PAGE_START = (MIN_REGISTER_LINES - 1) / REGISTERS_PER_PAGE * REGISTERS_PER_PAGE;

RegisterPage BenchValues() {
  RegisterPage values;
  for (int i = 0; i < REGISTERS_PER_PAGE; ++i) values[i] = std::to_string(-100000 * i);
  return values;
}

// A full register file: header-only file saved once, then filled to 4095.
std::string MakeFullFile(const test::TempDir& dir) {
  const std::string path = dir.File("Par.dat");
  CRegisterFile file;
  if (!file.Create(path).Ok() || !file.SavePage(path, 0, BenchValues()).Ok()) return {};
  return path;
}

// Page starts 0, 2040 and 4056 keep the file at 4096 registers; the last
// page (4080) would grow it to 4104.
void SavePages(benchmark::State& state, IFileSystem& fileSystem) {
  test::TempDir dir;
  const std::string path = MakeFullFile(dir);
  CRegisterFile file(fileSystem);
  const RegisterPage values = BenchValues();
  for (auto _ : state) {
    RegisterFileResult result = file.SavePage(path, state.range(0), values);
    if (!result.Ok()) state.SkipWithError(result.strReason.c_str());
  }
}

void BM_SavePageFullFile(benchmark::State& state) { SavePages(state, PosixFileSystem()); }
BENCHMARK(BM_SavePageFullFile)->Arg(0)->Arg(2040)->Arg(4056)->Unit(benchmark::kMillisecond);

void BM_SavePageFullFilePageCacheOnly(benchmark::State& state) {
  CPageCacheFileSystem fileSystem;
  SavePages(state, fileSystem);
}
BENCHMARK(BM_SavePageFullFilePageCacheOnly)->Arg(0)->Arg(2040)->Arg(4056)->Unit(benchmark::kMillisecond);

void BM_LoadLastPage(benchmark::State& state) {
  test::TempDir dir;
  const std::string path = MakeFullFile(dir);
  CRegisterFile file;
  RegisterPage values;
  for (auto _ : state) {
    RegisterFileResult result = file.LoadPage(path, LAST_PAGE_START, values);
    if (!result.Ok()) state.SkipWithError(result.strReason.c_str());
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_LoadLastPage)->Unit(benchmark::kMillisecond);

// What `velkor regs get FILE` does: every register of a long file in one
// pass (goal: linear in the lines, 200,000 lines well under 0.1 s).
void BM_ReadAllRegisters(benchmark::State& state) {
  test::TempDir dir;
  const std::string path = dir.File("Long.dat");
  std::string text = g_strParHeader + "\r\n";
  for (std::int64_t k = 0; k < state.range(0); ++k) text += "[S" + RegisterNumberDigits(k) + "] = " + std::to_string(k) + "\r\n";
  std::unique_ptr<IWritableFile> out;
  if (PosixFileSystem().CreateExclusive(path, 0644, out) != 0 || out->Write(text.data(), text.size()) != 0 || out->Close() != 0)
    state.SkipWithError("cannot write the file");
  CRegisterFile file;
  for (auto _ : state) {
    std::int64_t values = 0;
    RegisterFileResult result =
        file.ReadRegisters(path, 0, std::nullopt, [&](std::int64_t, std::string_view) { ++values; });
    if (!result.Ok() || values != state.range(0)) state.SkipWithError("not every register was read");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadAllRegisters)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace velkor

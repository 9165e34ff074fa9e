#include "files/RegisterFile.h"

#include <cerrno>
#include <memory>
#include <utility>

#include "common/SafeReplace.h"
#include "files/TextLines.h"

namespace velkor {

namespace {

// The line written for a register the old file lacked, before its number is
// put in: value 0.
constexpr std::string_view FILL_LINE_TEMPLATE = "[S0000] = 0";
// A register line before its value: the form of lines the file lacks below
// a page, and of lines too short to carry their number.
constexpr std::string_view PREFIX_TEMPLATE = "[S0000] = ";
// Where the four digits of the register number stand in a register line,
// right after "[S".
constexpr std::size_t NUMBER_FIELD_OFFSET = 2;
constexpr std::size_t NUMBER_FIELD_WIDTH = 4;
// A save that renamed its new file over the one we waited for the lock on
// makes us open the new one; more rounds than this mean something is wrong.
constexpr int LOCK_ATTEMPTS = 100;

RegisterFileResult Failure(RegisterFileStatus status, const std::string& file, std::string reason) {
  return RegisterFileResult{status, file, std::move(reason)};
}

std::string WithNumber(std::string line, std::int64_t number) {
  return line.replace(NUMBER_FIELD_OFFSET, NUMBER_FIELD_WIDTH, RegisterNumberDigits(number));
}

enum class LockKind { SHARED, EXCLUSIVE };

// Opens the register file and takes its lock. While we waited, the holder
// may have renamed a new file into its place: then the lock is on a file
// nobody will read again, and the new one is opened instead.
int OpenLocked(IFileSystem& fileSystem, const std::string& path, std::unique_ptr<IReadableFile>& file,
               LockKind kind = LockKind::EXCLUSIVE) {
  for (int attempt = 0; attempt < LOCK_ATTEMPTS; ++attempt) {
    if (int error = fileSystem.OpenForReading(path, file)) return error;
    if (int error = kind == LockKind::SHARED ? file->LockShared() : file->Lock()) {
      file.reset();
      return error;
    }
    FileInfo now;
    const int error = fileSystem.Status(path, now);
    if (error == 0 && now.SameFileAs(file->Info())) return 0;
    file.reset();
    if (error != 0 && error != ENOENT) return error;
  }
  return EAGAIN;
}

// Opens the register file for a reader, under the shared lock, so that it
// reads one version whole and never a save half-way. A hard-linked file
// whose in-place save was killed is first made whole under the exclusive
// lock.
int OpenForReader(IFileSystem& fileSystem, const std::string& path, std::unique_ptr<IReadableFile>& file) {
  std::string target;
  if (int error = ResolveLinks(fileSystem, path, target)) return error;
  if (int error = OpenLocked(fileSystem, target, file, LockKind::SHARED)) return error;
  if (file->Info().nLinks < 2 || !HasInterruptedCopy(fileSystem, target)) return 0;
  file.reset();
  if (int error = OpenLocked(fileSystem, target, file)) return error;
  FinishInterruptedCopies(fileSystem, target);
  file.reset();
  return OpenLocked(fileSystem, target, file, LockKind::SHARED);
}

// One pass of a page save: reads the old register file line by line and
// writes the new one. Stops at the first fault and says which.
class CPageRewriter {
 public:
  CPageRewriter(IReadableFile& source, IWritableFile& target, const std::string& path)
      : m_reader(source, REGISTER_FILE_LIMIT), m_writer(target), m_strPath(path) {}

  RegisterFileResult Run(std::int64_t pageStart, const PageChanges& changes, bool bRequireHeader) {
    CopyHeader(bRequireHeader);
    CopyLinesBefore(pageStart);
    WritePage(changes);
    if (m_result.Ok()) RenumberLinesAfter();
    if (m_result.Ok()) FillUp();
    if (!m_result.Ok()) return m_result;
    if (int writeError = m_writer.Finish()) m_result = Failure(REGFILE_WRITE_FAILED, m_strPath, ErrorText(writeError));
    return m_result;
  }

 private:
  // False at the end of the old file and after any fault.
  bool NextLine() {
    if (!m_result.Ok() || m_bSourceDone) return false;
    if (m_reader.ReadLine(m_strLine)) return true;
    m_bSourceDone = true;
    if (m_reader.Error() != 0) m_result = Failure(REGFILE_READ_FAILED, m_strPath, ErrorText(m_reader.Error()));
    return false;
  }

  bool Going() const { return m_result.Ok() && !m_writer.Failed(); }

  void CopyHeader(bool bRequireHeader) {
    const bool bHaveLine = NextLine();
    if (bRequireHeader && m_result.Ok() && (!bHaveLine || m_strLine != g_strParHeader)) {
      m_result = Failure(REGFILE_NOT_REGISTER_FILE, m_strPath, "the first line is not the register file header");
      return;
    }
    // An empty file gets the header; any existing first line is kept as it is.
    m_writer.PutLine(bHaveLine ? std::string_view(m_strLine) : std::string_view(g_strParHeader));
  }

  void CopyLinesBefore(std::int64_t pageStart) {
    // Registers below the page that the old file lacks get a line of their
    // own number and an empty value, so that a later save of an earlier page
    // can renumber them like any other line.
    for (; m_nCounter < pageStart && Going(); ++m_nCounter)
      m_writer.PutLine(NextLine() ? m_strLine : WithNumber(std::string(PREFIX_TEMPLATE), m_nCounter));
  }

  void WritePage(const PageChanges& changes) {
    for (const std::optional<std::string>& change : changes) {
      // The register's old line is read, and replaced.
      std::string value = NextLine() ? std::string(RegisterValueText(m_strLine)) : std::string();
      if (!Going()) return;
      m_writer.Put(WithNumber(std::string(PREFIX_TEMPLATE), m_nCounter));
      m_writer.PutLine(change.value_or(value));
      ++m_nCounter;
    }
  }

  void RenumberLinesAfter() {
    for (; NextLine() && Going(); ++m_nCounter) {
      if (m_strLine.size() < NUMBER_FIELD_OFFSET + NUMBER_FIELD_WIDTH) m_strLine = PREFIX_TEMPLATE;
      m_writer.PutLine(WithNumber(std::move(m_strLine), m_nCounter));
    }
  }

  void FillUp() {
    for (; m_nCounter < MIN_REGISTER_LINES && Going(); ++m_nCounter)
      m_writer.PutLine(WithNumber(std::string(FILL_LINE_TEMPLATE), m_nCounter));
  }

  CLineReader m_reader;
  CLineWriter m_writer;
  const std::string& m_strPath;
  std::string m_strLine;
  bool m_bSourceDone = false;
  std::int64_t m_nCounter = 0;
  RegisterFileResult m_result;
};

}  // namespace

std::string RegisterNumberDigits(std::int64_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < NUMBER_FIELD_WIDTH) digits.insert(0, NUMBER_FIELD_WIDTH - digits.size(), '0');
  digits.resize(NUMBER_FIELD_WIDTH);
  return digits;
}

RegisterFileResult CRegisterFile::Create(const std::string& path, bool bReplace) const {
  FileInfo existing;
  if (!bReplace && m_fileSystem.Status(path, existing) == 0)
    return Failure(REGFILE_EXISTS, path, "the file exists already");
  CFileReplacement replacement(m_fileSystem, path);
  if (int error = replacement.Begin()) return Failure(REGFILE_CANNOT_CREATE, path, ErrorText(error));
  CLineWriter writer(replacement.File());
  writer.PutLine(g_strParHeader);
  int error = writer.Finish();
  if (error == 0) error = replacement.Commit();
  if (error != 0) return Failure(REGFILE_WRITE_FAILED, path, ErrorText(error));
  return {};
}

HeaderStatus CRegisterFile::HasHeader(const std::string& path, std::string* reason) const {
  std::unique_ptr<IReadableFile> file;
  int error = m_fileSystem.OpenForReading(path, file);
  std::string firstLine;
  if (error == 0) {
    CLineReader reader(*file, REGISTER_FILE_LIMIT);
    reader.ReadLine(firstLine);
    error = reader.Error();
  }
  if (error != 0) {
    if (reason) *reason = ErrorText(error);
    return HEADER_CANNOT_OPEN;
  }
  return firstLine == g_strParHeader ? HEADER_PRESENT : HEADER_DIFFERENT;
}

RegisterFileResult CRegisterFile::LoadPage(const std::string& path, std::int64_t pageStart, RegisterPage& values,
                                           int* linesPresent) const {
  RegisterPage page;
  std::int64_t present = 0;
  RegisterFileResult result = ReadValues(path, pageStart, REGISTERS_PER_PAGE,
                                         [&](std::int64_t number, std::string_view value) {
                                           page[number - pageStart] = value;
                                         },
                                         present);
  if (!result.Ok()) return result;
  values = std::move(page);
  if (linesPresent) *linesPresent = static_cast<int>(present);
  return {};
}

RegisterFileResult CRegisterFile::ReadRegisters(const std::string& path, std::int64_t first,
                                                std::optional<std::int64_t> count,
                                                const std::function<void(std::int64_t, std::string_view)>& each) const {
  std::int64_t present = 0;
  return ReadValues(path, first, count, each, present);
}

RegisterFileResult CRegisterFile::ReadValues(const std::string& path, std::int64_t first,
                                             std::optional<std::int64_t> count,
                                             const std::function<void(std::int64_t, std::string_view)>& each,
                                             std::int64_t& linesPresent) const {
  if (first < 0) return Failure(REGFILE_BAD_PAGE_START, path, "negative page start");
  std::unique_ptr<IReadableFile> file;
  if (int error = OpenForReader(m_fileSystem, path, file)) return Failure(REGFILE_CANNOT_OPEN, path, ErrorText(error));
  CLineReader reader(*file, REGISTER_FILE_LIMIT);
  std::string line;
  bool bMore = reader.ReadLine(line);  // the header, not examined here
  for (std::int64_t skipped = 0; bMore && skipped < first; ++skipped) bMore = reader.ReadLine(line);
  linesPresent = 0;
  for (std::int64_t number = first; !count || number - first < *count; ++number) {
    bMore = bMore && reader.ReadLine(line);
    if (!bMore && !count) break;
    if (bMore) ++linesPresent;
    // Values are handed out as they come; a read that breaks off later still
    // fails the whole operation.
    each(number, bMore ? RegisterValueText(line) : std::string_view());
  }
  if (reader.Error() != 0) return Failure(REGFILE_READ_FAILED, path, ErrorText(reader.Error()));
  return {};
}

RegisterFileResult CRegisterFile::ReadWhole(const std::string& path, std::string& bytes) const {
  bytes.clear();
  std::unique_ptr<IReadableFile> file;
  if (int error = OpenForReader(m_fileSystem, path, file)) return Failure(REGFILE_CANNOT_OPEN, path, ErrorText(error));
  if (static_cast<std::size_t>(file->Info().nSize) > REGISTER_FILE_LIMIT)
    return Failure(REGFILE_TOO_LARGE, path, ErrorText(FILE_ERROR_TOO_LARGE));
  // One byte past the limit tells a file that grew since it was opened.
  if (int error = ReadUpTo(*file, REGISTER_FILE_LIMIT + 1, bytes)) return Failure(REGFILE_READ_FAILED, path, ErrorText(error));
  if (bytes.size() <= REGISTER_FILE_LIMIT) return {};
  bytes.clear();
  return Failure(REGFILE_TOO_LARGE, path, ErrorText(FILE_ERROR_TOO_LARGE));
}

RegisterFileResult CRegisterFile::SavePage(const std::string& path, std::int64_t pageStart,
                                           const RegisterPage& values) const {
  PageChanges changes;
  for (int i = 0; i < REGISTERS_PER_PAGE; ++i) changes[i] = values[i];
  return UpdatePage(path, pageStart, changes, false);
}

RegisterFileResult CRegisterFile::UpdatePage(const std::string& path, std::int64_t pageStart,
                                             const PageChanges& changes, bool bRequireHeader) const {
  if (pageStart < 0) return Failure(REGFILE_BAD_PAGE_START, path, "negative page start");
  // Through a symbolic link the file it names is locked and replaced, and
  // the link stays a link.
  std::string target;
  if (int error = ResolveLinks(m_fileSystem, path, target)) return Failure(REGFILE_CANNOT_OPEN, path, ErrorText(error));
  std::unique_ptr<IReadableFile> source;
  if (int error = OpenLocked(m_fileSystem, target, source)) return Failure(REGFILE_CANNOT_OPEN, path, ErrorText(error));

  CFileReplacement replacement(m_fileSystem, target);
  if (int error = replacement.Begin()) return Failure(REGFILE_CANNOT_CREATE, path, ErrorText(error));
  RegisterFileResult result = CPageRewriter(*source, replacement.File(), path).Run(pageStart, changes, bRequireHeader);
  if (!result.Ok()) return result;
  if (int error = replacement.Commit())
    return Failure(replacement.Written() ? REGFILE_REPLACE_FAILED : REGFILE_WRITE_FAILED, path, ErrorText(error));
  // The lock goes with `source`, only now that the new file is in place.
  return {};
}

}  // namespace velkor

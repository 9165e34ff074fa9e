#include "files/RegisterFile.h"

#include <memory>
#include <utility>

#include "files/TextLines.h"

namespace velkor {

namespace {

// The line written for a register the old file lacked, before its number is
// put in: value 0.
constexpr std::string_view FILL_LINE_TEMPLATE = "[S0000] = 0";
// Where the four digits of the register number stand in a register line,
// right after "[S".
constexpr std::size_t NUMBER_FIELD_OFFSET = 2;
constexpr std::size_t NUMBER_FIELD_WIDTH = 4;
constexpr std::string_view TEMP_SUFFIX = ".bak";

RegisterFileResult Failure(RegisterFileStatus status, const std::string& file, std::string reason) {
  return RegisterFileResult{status, file, std::move(reason)};
}

std::string WithNumber(std::string line, std::int64_t number) {
  return line.replace(NUMBER_FIELD_OFFSET, NUMBER_FIELD_WIDTH, RegisterNumberDigits(number));
}

// One pass of a page save: reads the old register file line by line and
// writes the new one. Stops at the first fault and says which.
class CPageRewriter {
 public:
  CPageRewriter(IReadableFile& source, IWritableFile& target, const std::string& path, const std::string& tempPath)
      : m_reader(source), m_writer(target), m_strPath(path), m_strTempPath(tempPath) {}

  RegisterFileResult Run(std::int64_t pageStart, const RegisterPage& values) {
    CopyHeader();
    CopyLinesBefore(pageStart);
    WritePage(values);
    if (m_result.Ok()) RenumberLinesAfter();
    if (m_result.Ok()) FillUp();
    // A file that is going to be removed is not worth forcing to the disk.
    if (!m_result.Ok()) return m_result;
    if (int writeError = m_writer.Finish())
      m_result = Failure(REGFILE_WRITE_FAILED, m_strTempPath, ErrorText(writeError));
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

  void CopyHeader() {
    // An empty file gets the header; any existing first line is kept as it is.
    m_writer.PutLine(NextLine() ? std::string_view(m_strLine) : std::string_view(g_strParHeader));
  }

  void CopyLinesBefore(std::int64_t pageStart) {
    // Registers below the page that the old file lacks become empty lines.
    for (; m_nCounter < pageStart && Going(); ++m_nCounter) m_writer.PutLine(NextLine() ? std::string_view(m_strLine) : std::string_view());
  }

  void WritePage(const RegisterPage& values) {
    for (const std::string& value : values) {
      m_writer.Put(WithNumber(std::string(PREFIX_TEMPLATE), m_nCounter));
      m_writer.PutLine(value);
      NextLine();  // the register's old line, replaced
      ++m_nCounter;
    }
  }

  void RenumberLinesAfter() {
    for (; NextLine() && Going(); ++m_nCounter) {
      if (m_strLine.size() < NUMBER_FIELD_OFFSET + NUMBER_FIELD_WIDTH) {
        m_result = Failure(REGFILE_SHORT_LINE, m_strPath,
                           "line " + std::to_string(m_nCounter + 2) + " is too short to carry its register number");
        return;
      }
      m_writer.PutLine(WithNumber(std::move(m_strLine), m_nCounter));
    }
  }

  void FillUp() {
    for (; m_nCounter < MIN_REGISTER_LINES && Going(); ++m_nCounter)
      m_writer.PutLine(WithNumber(std::string(FILL_LINE_TEMPLATE), m_nCounter));
  }

  static constexpr std::string_view PREFIX_TEMPLATE = "[S0000] = ";

  CLineReader m_reader;
  CLineWriter m_writer;
  const std::string& m_strPath;
  const std::string& m_strTempPath;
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

RegisterFileResult CRegisterFile::Create(const std::string& path) const {
  std::unique_ptr<IWritableFile> file;
  if (int error = m_fileSystem.CreateForWriting(path, std::nullopt, file))
    return Failure(REGFILE_CANNOT_CREATE, path, ErrorText(error));
  CLineWriter writer(*file);
  writer.PutLine(g_strParHeader);
  if (int error = writer.Finish()) return Failure(REGFILE_WRITE_FAILED, path, ErrorText(error));
  return {};
}

HeaderStatus CRegisterFile::HasHeader(const std::string& path, std::string* reason) const {
  std::unique_ptr<IReadableFile> file;
  int error = m_fileSystem.OpenForReading(path, file);
  std::string firstLine;
  if (error == 0) {
    CLineReader reader(*file);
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
  if (pageStart < 0) return Failure(REGFILE_BAD_PAGE_START, path, "negative page start");
  std::unique_ptr<IReadableFile> file;
  if (int error = m_fileSystem.OpenForReading(path, file)) return Failure(REGFILE_CANNOT_OPEN, path, ErrorText(error));
  CLineReader reader(*file);
  std::string line;
  bool bMore = reader.ReadLine(line);  // the header, not examined here
  for (std::int64_t skipped = 0; bMore && skipped < pageStart; ++skipped) bMore = reader.ReadLine(line);
  RegisterPage page;
  int present = 0;
  for (std::string& value : page) {
    bMore = bMore && reader.ReadLine(line);
    if (!bMore) break;
    value = RegisterValueText(line);
    ++present;
  }
  if (reader.Error() != 0) return Failure(REGFILE_READ_FAILED, path, ErrorText(reader.Error()));
  values = std::move(page);
  if (linesPresent) *linesPresent = present;
  return {};
}

RegisterFileResult CRegisterFile::SavePage(const std::string& path, std::int64_t pageStart,
                                           const RegisterPage& values) const {
  if (pageStart < 0) return Failure(REGFILE_BAD_PAGE_START, path, "negative page start");
  std::unique_ptr<IReadableFile> source;
  if (int error = m_fileSystem.OpenForReading(path, source)) return Failure(REGFILE_CANNOT_OPEN, path, ErrorText(error));

  const std::string tempPath = path + std::string(TEMP_SUFFIX);
  std::unique_ptr<IWritableFile> target;
  if (int error = m_fileSystem.CreateForWriting(tempPath, source->Permissions(), target))
    return Failure(REGFILE_CANNOT_CREATE, tempPath, ErrorText(error));

  RegisterFileResult result = CPageRewriter(*source, *target, path, tempPath).Run(pageStart, values);
  source.reset();
  target.reset();
  // rename(2) swaps the new file in whole, so the register file is never
  // missing or half-written, whatever happens here.
  if (result.Ok()) {
    if (int error = m_fileSystem.Rename(tempPath, path)) result = Failure(REGFILE_REPLACE_FAILED, path, ErrorText(error));
  }
  if (!result.Ok()) m_fileSystem.Remove(tempPath);
  return result;
}

}  // namespace velkor

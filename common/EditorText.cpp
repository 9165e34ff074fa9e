/*
 * Moves program text between disk, where it is GBK with CR LF line ends, and the editor's form,
 * UTF-8 with LF alone. Loading checks the file's type and size, reads it, decodes it and then
 * drops the CRs. Saving adds them, encodes the whole text and only then touches the disk, through
 * a temporary file renamed over the target. The length functions count wide text in the bytes it
 * takes on disk.
 */
#include "common/EditorText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Gbk.h"

namespace velkor {

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Closes the descriptor when the scope ends, whatever path leaves it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }
  // Closes now and reports the close's own failure (a full disk may show here).
  bool Close() {
    // The member is cleared first, so the destructor does not close the same number again.
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // One call may take only part: of 10 bytes it may take 4, and the loop goes on with the other
    // 6.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// `expected` only sizes the reservation; reading goes on to the end of the file, whatever its size
// has become.
bool ReadAll(int fd, std::size_t expected, std::string* bytes) {
  bytes->clear();
  bytes->reserve(expected);
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    bytes->append(buffer, static_cast<std::size_t>(got));
  }
}

// The file a save really replaces: the target of a symbolic link rather than
// the link itself, so the link survives the rename.
std::string ResolvedTarget(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

// The mask can only be read by setting it, so it is put back at once. A mask of 022 gives a new
// file 0644.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string CrLfToLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string LfToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') out += '\r';
    out += text[i];
  }
  return out;
}

// A newline is two bytes once LfToCrLf has run, ASCII is one, and any other character counts as a
// GBK pair: "a\n中" is 1 + 2 + 2 = 5.
std::size_t DiskLengthOf(wchar_t ch) {
  if (ch == L'\n') return 2;
  return static_cast<unsigned long>(ch) < 0x80 ? 1 : 2;
}

std::size_t DiskLength(std::wstring_view text) {
  std::size_t length = 0;
  for (wchar_t ch : text) length += DiskLengthOf(ch);
  return length;
}

// Stops at the first character that does not fit, even if a narrower one follows. With room 4,
// "中a\n" takes 2 and 1, and the newline finds 1 left, so the result is 2.
std::size_t CharsFittingInto(std::wstring_view text, std::size_t room) {
  std::size_t count = 0;
  for (wchar_t ch : text) {
    const std::size_t length = DiskLengthOf(ch);
    if (length > room) break;
    room -= length;
    ++count;
  }
  return count;
}

LoadedText LoadProgramFile(const std::string& path) {
  LoadedText loaded;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0) {
    loaded.reason = ErrnoText(errno);
    return loaded;
  }
  if (!S_ISREG(info.st_mode)) {
    loaded.reason = ErrnoText(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    return loaded;
  }
  if (static_cast<std::size_t>(info.st_size) > EDITOR_TEXT_LIMIT) {
    loaded.status = LOAD_TOO_LARGE;
    return loaded;
  }
  std::string bytes;
  if (!ReadAll(file.Get(), static_cast<std::size_t>(info.st_size), &bytes)) {
    loaded.reason = ErrnoText(errno);
    return loaded;
  }
  // The file may have grown between fstat and read.
  if (bytes.size() > EDITOR_TEXT_LIMIT) {
    loaded.status = LOAD_TOO_LARGE;
    return loaded;
  }
  std::optional<std::string> unicode = GbkToUtf8(bytes);
  if (!unicode) {
    loaded.status = LOAD_NOT_GBK;
    return loaded;
  }
  loaded.status = LOAD_OK;
  loaded.text = CrLfToLf(*unicode);
  return loaded;
}

SaveOutcome ProgramFileBytes(std::string_view text, std::string* bytes) {
  SaveOutcome outcome;
  if (std::optional<std::string> gbk = Utf8ToGbk(LfToCrLf(text))) {
    *bytes = std::move(*gbk);
    outcome.status = SAVE_OK;
    return outcome;
  }
  // Find the line to name; converting line by line costs nothing next to the
  // user's trouble of searching a long program for one character.
  outcome.status = SAVE_NOT_GBK;
  // If the second line of "ab\nX" holds the bad character, the first line converts, `start`
  // becomes 3 and `line` 2, and the loop breaks there.
  int line = 1;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!Utf8ToGbk(text.substr(start, end - start))) break;
    start = end + 1;
    ++line;
  }
  outcome.line = line;
  return outcome;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* reason) {
  const std::string target = ResolvedTarget(path);
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  // A rename needs write permission on the folder alone, so without this check a read-only file
  // would be replaced.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    *reason = ErrnoText(errno);
    return false;
  }
  std::string temporary = target + ".XXXXXX";
  FileDescriptor file(::mkstemp(temporary.data()));
  if (file.Get() < 0) {
    *reason = ErrnoText(errno);
    return false;
  }
  // mkstemp creates the file with 0600, so the mode has to be set. The rename comes last, after
  // the data is flushed and closed without error: until then the target keeps its old contents.
  const mode_t mode = exists ? (info.st_mode & 07777) : NewFileMode();
  const bool written = WriteAll(file.Get(), bytes) && ::fchmod(file.Get(), mode) == 0 &&
                       ::fsync(file.Get()) == 0 && file.Close() &&
                       ::rename(temporary.c_str(), target.c_str()) == 0;
  // The reason is taken first because unlink may change errno.
  if (!written) {
    *reason = ErrnoText(errno);
    ::unlink(temporary.c_str());
  }
  return written;
}

SaveOutcome SaveProgramFile(const std::string& path, std::string_view text) {
  std::string bytes;
  SaveOutcome outcome = ProgramFileBytes(text, &bytes);
  if (outcome.status != SAVE_OK) return outcome;
  if (!ReplaceFileContents(path, bytes, &outcome.reason)) outcome.status = SAVE_FAILED;
  return outcome;
}

}  // namespace velkor

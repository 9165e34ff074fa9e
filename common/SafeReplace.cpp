#include "common/SafeReplace.h"

#include <cerrno>
#include <algorithm>
#include <csignal>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace velkor {

namespace {

// Linux gives up on a chain of more symbolic links than this, and so do we.
constexpr int MAX_LINK_DEPTH = 40;
constexpr std::size_t IO_CHUNK = 64 * 1024;
constexpr int TEMPORARY_NAME_ATTEMPTS = 100;
constexpr std::size_t RANDOM_NAME_LENGTH = 6;
constexpr std::string_view NAME_LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string RandomLetters() {
  unsigned char noise[RANDOM_NAME_LENGTH] = {};
  if (::getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
    // Only uniqueness matters here, and O_EXCL guards it: any value will do.
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
    for (std::size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string letters;
  for (unsigned char byte : noise) letters += NAME_LETTERS[byte % NAME_LETTERS.size()];
  return letters;
}

// The process that left a temporary of `prefix` behind, from its name.
pid_t CreatorOf(const std::string& name, const std::string& prefix) {
  pid_t pid = 0;
  std::size_t i = prefix.size();
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 1000000000; ++i) pid = pid * 10 + (name[i] - '0');
  const bool wellFormed = i > prefix.size() && i < name.size() && name[i] == '-' && name.size() - i - 1 == RANDOM_NAME_LENGTH;
  return wellFormed ? pid : 0;
}

bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

mode_t NewFilePermissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string TemporaryPrefix(const std::string& name) { return "." + name + ".velkor-"; }

int ResolveLinks(IFileSystem& fileSystem, const std::string& path, std::string& target) {
  std::string current = path;
  for (int depth = 0; depth < MAX_LINK_DEPTH; ++depth) {
    std::string text;
    const int error = fileSystem.LinkTarget(current, text);
    if (error == EINVAL || error == ENOENT) {
      target = current;
      return 0;
    }
    if (error != 0) return error;
    current = !text.empty() && text.front() == '/' ? text : Joined(FolderOf(current), text);
  }
  return ELOOP;
}

CFileReplacement::CFileReplacement(IFileSystem& fileSystem, std::string path, LinkPolicy links)
    : m_fileSystem(fileSystem), m_strPath(std::move(path)), m_links(links) {}

CFileReplacement::~CFileReplacement() {
  m_file.reset();
  if (m_bTemporaryExists) m_fileSystem.Remove(m_strTemporary);
}

int CFileReplacement::Begin() {
  m_strTarget = m_strPath;
  if (m_links == LinkPolicy::FOLLOW) {
    if (int error = ResolveLinks(m_fileSystem, m_strPath, m_strTarget)) return error;
  }
  if (int error = CheckTarget()) return error;
  RemoveStaleTemporaries();
  return CreateTemporary();
}

int CFileReplacement::CheckTarget() {
  std::string linkText;
  // A link of ours to be replaced says nothing about the file it points to.
  if (m_links == LinkPolicy::REPLACE && m_fileSystem.LinkTarget(m_strTarget, linkText) == 0) return 0;
  const int error = m_fileSystem.Status(m_strTarget, m_old);
  if (error == ENOENT) return 0;
  if (error != 0) return error;
  if (m_old.IsDirectory()) return EISDIR;
  if (!m_old.IsRegular()) return FILE_ERROR_NOT_REGULAR;
  if (!m_old.bWritable) return EACCES;
  m_bExists = true;
  m_bInPlace = m_old.nLinks > 1;
  return 0;
}

// A temporary whose process is gone was left by a kill or a crash: it holds
// nothing anyone will ever read. One whose process lives may be a save in
// progress and is left alone.
void CFileReplacement::RemoveStaleTemporaries() {
  const std::string folder = FolderOf(m_strTarget);
  const std::string prefix = TemporaryPrefix(NameOf(m_strTarget));
  std::vector<std::string> names;
  if (m_fileSystem.ListFolder(folder.empty() ? "." : folder, names) != 0) return;
  for (const std::string& name : names) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const pid_t creator = CreatorOf(name, prefix);
    if (creator > 0 && ProcessGone(creator)) m_fileSystem.Remove(Joined(folder, name));
  }
}

int CFileReplacement::CreateTemporary() {
  const std::string stem = Joined(FolderOf(m_strTarget), TemporaryPrefix(NameOf(m_strTarget))) +
                           std::to_string(::getpid()) + "-";
  int error = EEXIST;
  for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS && error == EEXIST; ++attempt) {
    m_strTemporary = stem + RandomLetters();
    // Private until it is complete; Commit() gives it the target's bits.
    error = m_fileSystem.CreateExclusive(m_strTemporary, 0600, m_file);
  }
  m_bTemporaryExists = error == 0;
  return error;
}

// Best effort, as a file system without Unix permissions refuses both; the
// new contents are still worth having.
void CFileReplacement::AdoptOldFile() {
  if (!m_bExists) {
    (void)m_file->SetPermissions(NewFilePermissions());
    return;
  }
  (void)m_file->SetPermissions(m_old.nMode & 07777);
  if (m_old.nOwner != ::geteuid() || m_old.nGroup != ::getegid()) (void)m_file->SetOwner(m_old.nOwner, m_old.nGroup);
}

int CFileReplacement::Commit() {
  if (!m_file) return EBADF;
  if (!m_bInPlace) AdoptOldFile();
  const int closeError = m_file->Close();
  m_file.reset();
  if (closeError != 0) return closeError;
  m_bWritten = true;
  if (m_bInPlace) return CopyIntoTarget();
  if (int error = m_fileSystem.Rename(m_strTemporary, m_strTarget)) return error;
  m_bTemporaryExists = false;
  return 0;
}

// Only once the new contents are safe on the disk is the linked file
// touched, and its room is claimed first, so a full disk stops the copy
// before its first byte rather than half-way.
int CFileReplacement::CopyIntoTarget() {
  FileInfo written;
  if (int error = m_fileSystem.Status(m_strTemporary, written)) return error;
  std::unique_ptr<IReadableFile> source;
  if (int error = m_fileSystem.OpenForReading(m_strTemporary, source)) return error;
  std::unique_ptr<IWritableFile> target;
  if (int error = m_fileSystem.OpenForOverwrite(m_strTarget, target)) return error;
  if (int error = target->Reserve(written.nSize)) return error;
  std::string chunk;
  do {
    if (int error = ReadUpTo(*source, IO_CHUNK, chunk)) return error;
    if (int error = target->Write(chunk.data(), chunk.size())) return error;
  } while (chunk.size() == IO_CHUNK);
  if (int error = target->Truncate(written.nSize)) return error;
  return target->Close();
}

int ReplaceFileContents(IFileSystem& fileSystem, const std::string& path, std::string_view bytes, LinkPolicy links) {
  CFileReplacement replacement(fileSystem, path, links);
  if (int error = replacement.Begin()) return error;
  if (int error = replacement.File().Write(bytes.data(), bytes.size())) return error;
  return replacement.Commit();
}

// The one read loop of the program: a read may hand out fewer bytes than
// asked for without being at the end.
int ReadUpTo(IReadableFile& file, std::size_t limit, std::string& bytes) {
  bytes.clear();
  char buffer[IO_CHUNK];
  while (bytes.size() < limit) {
    std::size_t count = 0;
    if (int error = file.Read(buffer, std::min(sizeof buffer, limit - bytes.size()), count)) return error;
    if (count == 0) break;
    bytes.append(buffer, count);
  }
  return 0;
}

int ReadWholeFile(IFileSystem& fileSystem, const std::string& path, std::size_t limit, std::string& bytes) {
  bytes.clear();
  std::unique_ptr<IReadableFile> file;
  if (int error = fileSystem.OpenForReading(path, file)) return error;
  if (static_cast<std::size_t>(file->Info().nSize) > limit) return FILE_ERROR_TOO_LARGE;
  // One byte past the limit tells a file that grew since it was opened.
  if (int error = ReadUpTo(*file, limit + 1, bytes)) return error;
  if (bytes.size() > limit) {
    bytes.clear();
    return FILE_ERROR_TOO_LARGE;
  }
  return 0;
}

}  // namespace velkor

#include "common/SafeReplace.h"

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "common/Process.h"

namespace velkor {

namespace {

// Linux gives up on a chain of more symbolic links than this, and so do we.
constexpr int MAX_LINK_DEPTH = 40;
constexpr std::size_t IO_CHUNK = 64 * 1024;
// NAME_MAX of the usual Linux file systems, for a folder that does not say.
constexpr std::size_t DEFAULT_NAME_LIMIT = 255;
constexpr int TEMPORARY_NAME_ATTEMPTS = 100;
constexpr std::size_t RANDOM_NAME_LENGTH = 6;
constexpr std::string_view NAME_LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Between the process id and the random letters of a temporary's name: '-'
// while it is written, '+' once it is complete and being copied into a
// hard-linked target. A '+' temporary whose process is gone holds the
// contents a killed copy was putting in place.
constexpr char MARK_WRITING = '-';
constexpr char MARK_COMPLETE = '+';
constexpr std::string_view TEMPORARY_TAG = ".velkor-";
// The widest process id CreatorOf reads, the mark, the random letters.
constexpr std::size_t MAX_PID_DIGITS = 10;
constexpr std::size_t TEMPORARY_SUFFIX_LENGTH = MAX_PID_DIGITS + 1 + RANDOM_NAME_LENGTH;
// A cut name is followed by '~' and eight hex digits of the whole name.
constexpr std::size_t NAME_DIGEST_LENGTH = 8;
constexpr std::size_t CUT_NAME_OVERHEAD = 1 + 1 + NAME_DIGEST_LENGTH + TEMPORARY_TAG.size() + TEMPORARY_SUFFIX_LENGTH;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(PathSeparators());
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(PathSeparators());
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (PathSeparators().find(folder.back()) != std::string_view::npos) return folder + name;
  return folder + "/" + name;
}

std::string RandomLetters() {
  unsigned char noise[RANDOM_NAME_LENGTH] = {};
  if (!FillRandomBytes(noise, sizeof noise)) {
    // Only uniqueness matters here, and O_EXCL guards it: any value will do.
    static unsigned counter = 0;
    const unsigned seed = CurrentProcessId() * 2654435761u + ++counter;
    for (std::size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string letters;
  for (unsigned char byte : noise) letters += NAME_LETTERS[byte % NAME_LETTERS.size()];
  return letters;
}

// Who left a temporary of `prefix` behind and how far it got, from its name.
struct TemporaryState {
  ProcessId creator = 0;  // 0: not one of ours
  bool complete = false;
};

TemporaryState StateOf(const std::string& name, const std::string& prefix) {
  ProcessId pid = 0;
  std::size_t i = prefix.size();
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 1000000000; ++i) pid = pid * 10 + (name[i] - '0');
  const bool marked = i < name.size() && (name[i] == MARK_WRITING || name[i] == MARK_COMPLETE);
  if (i == prefix.size() || !marked || name.size() - i - 1 != RANDOM_NAME_LENGTH) return {};
  return {pid, name[i] == MARK_COMPLETE};
}

std::uint32_t NameDigest(const std::string& name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char byte : name) hash = (hash ^ byte) * 16777619u;
  return hash;
}

}  // namespace

std::string TemporaryPrefix(const std::string& name, std::size_t nameLimit) {
  const std::string whole = "." + name + std::string(TEMPORARY_TAG);
  if (whole.size() + TEMPORARY_SUFFIX_LENGTH <= nameLimit) return whole;
  // A name near the limit is cut so the temporary fits beside it; the digest
  // keeps apart two long names that start alike.
  std::size_t keep = std::min(name.size(), nameLimit - std::min(nameLimit, CUT_NAME_OVERHEAD));
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;  // whole UTF-8 characters
  char digest[NAME_DIGEST_LENGTH + 1];
  std::snprintf(digest, sizeof digest, "%08x", static_cast<unsigned>(NameDigest(name)));
  return "." + name.substr(0, keep) + "~" + digest + std::string(TEMPORARY_TAG);
}

int CopyFileInto(IFileSystem& fileSystem, const std::string& from, const std::string& to) {
  FileInfo written;
  if (int error = fileSystem.Status(from, written)) return error;
  std::unique_ptr<IReadableFile> source;
  if (int error = fileSystem.OpenForReading(from, source)) return error;
  std::unique_ptr<IWritableFile> target;
  if (int error = fileSystem.OpenForOverwrite(to, target)) return error;
  if (int error = target->Reserve(written.nSize)) return error;
  std::string chunk;
  do {
    if (int error = ReadUpTo(*source, IO_CHUNK, chunk)) return error;
    if (int error = target->Write(chunk.data(), chunk.size())) return error;
  } while (chunk.size() == IO_CHUNK);
  if (int error = target->Truncate(written.nSize)) return error;
  return target->Close();
}

namespace {

std::string PrefixFor(IFileSystem& fileSystem, const std::string& target) {
  const std::string folder = FolderOf(target);
  std::size_t limit = DEFAULT_NAME_LIMIT;
  if (fileSystem.NameLimit(folder.empty() ? "." : folder, limit) != 0) limit = DEFAULT_NAME_LIMIT;
  return TemporaryPrefix(NameOf(target), limit);
}

// A complete temporary being copied into a hard-linked file is named after
// the file's inode rather than the name it was saved under, so a reader or
// a save through any of the file's names in that folder finds it.
std::string CopyPrefix(const FileInfo& target) { return ".velkor-copy-" + std::to_string(target.nInode) + "-"; }

// Calls `each` with the path of every temporary in `target`'s folder whose
// name starts with `prefix` and whose process is gone, and whether it is
// complete.
template <typename Each>
void ForEachStaleTemporary(IFileSystem& fileSystem, const std::string& target, const std::string& prefix, Each each) {
  const std::string folder = FolderOf(target);
  std::vector<std::string> names;
  if (fileSystem.ListFolder(folder.empty() ? "." : folder, names) != 0) return;
  for (const std::string& name : names) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const TemporaryState state = StateOf(name, prefix);
    if (state.creator > 0 && ProcessGone(state.creator)) each(Joined(folder, name), state.complete);
  }
}

// Whether `folder` is sticky and anyone may write it, as /tmp is.
bool IsSharedFolder(IFileSystem& fileSystem, const std::string& folder, FileInfo& info) {
  return fileSystem.Status(folder.empty() ? "." : folder, info) == 0 && (info.nMode & FILE_MODE_STICKY) != 0 &&
         (info.nMode & FILE_MODE_OTHERS_WRITE) != 0;
}

// The kernel's protected-symlinks rule for the link at `path`.
int CheckLinkOwner(IFileSystem& fileSystem, const std::string& path) {
  FileInfo folder;
  if (!IsSharedFolder(fileSystem, FolderOf(path), folder)) return 0;
  FileInfo link;
  if (int error = fileSystem.LinkStatus(path, link)) return error;
  return link.nOwner == EffectiveUser() || link.nOwner == folder.nOwner ? 0 : FILE_ERROR_FOREIGN_LINK;
}

}  // namespace

bool HasInterruptedCopy(IFileSystem& fileSystem, const std::string& target) {
  FileInfo info;
  if (fileSystem.Status(target, info) != 0) return false;
  bool found = false;
  ForEachStaleTemporary(fileSystem, target, CopyPrefix(info),
                        [&](const std::string&, bool complete) { found = found || complete; });
  return found;
}

void FinishInterruptedCopies(IFileSystem& fileSystem, const std::string& target) {
  FileInfo info;
  if (fileSystem.Status(target, info) == 0) {
    ForEachStaleTemporary(fileSystem, target, CopyPrefix(info), [&](const std::string& temporary, bool complete) {
      // One that cannot be copied now is kept for a later try.
      if (!complete || CopyFileInto(fileSystem, temporary, target) == 0) fileSystem.Remove(temporary);
    });
  }
  ForEachStaleTemporary(fileSystem, target, PrefixFor(fileSystem, target),
                        [&](const std::string& temporary, bool) { fileSystem.Remove(temporary); });
}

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
    if (int unsafe = CheckLinkOwner(fileSystem, current)) return unsafe;
    current = !text.empty() && text.front() == '/' ? text : Joined(FolderOf(current), text);
  }
  return ELOOP;
}

bool NameTheSameFile(IFileSystem& fileSystem, const std::string& a, const std::string& b) {
  FileInfo first, second;
  if (fileSystem.Status(a, first) == 0 && fileSystem.Status(b, second) == 0) return first.SameFileAs(second);
  std::string targetA, targetB;
  if (ResolveLinks(fileSystem, a, targetA) != 0 || ResolveLinks(fileSystem, b, targetB) != 0) return a == b;
  return targetA == targetB;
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
  TidyStaleTemporaries();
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

// A temporary whose process is gone was left by a kill or a crash. One still
// being written holds nothing anyone will read; a complete one held the new
// contents of a hard-linked file whose copy broke off, and is copied again
// so the file is whole. One whose process lives may be a save in progress
// and is left alone.
void CFileReplacement::TidyStaleTemporaries() { FinishInterruptedCopies(m_fileSystem, m_strTarget); }

int CFileReplacement::CreateTemporary() {
  const std::string stem = Joined(FolderOf(m_strTarget), PrefixFor(m_fileSystem, m_strTarget)) +
                           std::to_string(CurrentProcessId()) + MARK_WRITING;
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
  (void)m_file->SetPermissions(m_old.nMode & FILE_MODE_PERMISSIONS);
  if (m_old.nOwner != EffectiveUser() || m_old.nGroup != EffectiveGroup()) (void)m_file->SetOwner(m_old.nOwner, m_old.nGroup);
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
// before its first byte rather than half-way. The temporary is marked
// complete first: a copy killed half-way is finished by the next
// replacement or register read of the file.
int CFileReplacement::CopyIntoTarget() {
  const std::string complete = Joined(FolderOf(m_strTarget), CopyPrefix(m_old)) + std::to_string(CurrentProcessId()) +
                               MARK_COMPLETE + m_strTemporary.substr(m_strTemporary.size() - RANDOM_NAME_LENGTH);
  if (int error = m_fileSystem.Rename(m_strTemporary, complete)) return error;
  m_strTemporary = complete;
  return CopyFileInto(m_fileSystem, m_strTemporary, m_strTarget);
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

/*
 * Stores each document's unsaved text in a file whose name follows from the document's path alone,
 * so Keep, Find and Discard reach the same copy through CopyPath. CopyBytes writes the layout that
 * TextOfCopy takes apart, so the two must change together. Find treats a copy that is unreadable,
 * malformed or of another document as none.
 */
#include "editor/RecoveryCopy.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "common/Paths.h"
#include "common/SafeReplace.h"
#include "editor/EditorText.h"

namespace velkor {

namespace {

const std::string_view COPY_HEADER = "VelkorPC recovery 1\n";
const char* const UNTITLED_NAME = "untitled.recover";
const char* const COPY_EXTENSION = ".recover";
// The text's limit counts GBK bytes; in UTF-8 a character takes up to one
// byte more than in GBK. Room for the header and a long path besides.
constexpr std::size_t COPY_LIMIT = 2 * EDITOR_TEXT_LIMIT + 64 * 1024;

// The multiplication wraps modulo 2^64, as unsigned arithmetic does. Changing this hash would
// change the file names, and existing copies would no longer be found.
std::uint64_t Fnv1a(std::string_view bytes) {
  constexpr std::uint64_t OFFSET_BASIS = 14695981039346656037ull;
  constexpr std::uint64_t PRIME = 1099511628211ull;
  std::uint64_t hash = OFFSET_BASIS;
  for (unsigned char byte : bytes) hash = (hash ^ byte) * PRIME;
  return hash;
}

// The length in front lets the path hold any byte, even a line break. Document "/a" with text "x"
// gives the header, then "2\n/ax".
std::string CopyBytes(const std::string& document, std::string_view text) {
  std::string bytes(COPY_HEADER);
  bytes += std::to_string(document.size()) + "\n" + document;
  bytes += text;
  return bytes;
}

// The text of a copy that belongs to `document`.
std::optional<std::string> TextOfCopy(std::string_view bytes, const std::string& document) {
  if (!bytes.starts_with(COPY_HEADER)) return std::nullopt;
  bytes.remove_prefix(COPY_HEADER.size());
  const std::size_t end = bytes.find('\n');
  // A 64-bit length has at most 20 decimal digits, so a longer field is refused before it is
  // parsed.
  if (end == std::string_view::npos || end == 0 || end > 20) return std::nullopt;
  std::size_t length = 0;
  for (char digit : bytes.substr(0, end)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(digit - '0');
  }
  bytes.remove_prefix(end + 1);
  // The size is tested first, so the path is compared at its full stated length. From "/ax" with
  // length 2, "/a" must match and "x" is returned.
  if (bytes.size() < length || bytes.substr(0, length) != document) return std::nullopt;
  return std::string(bytes.substr(length));
}

}  // namespace

CRecoveryStore::CRecoveryStore(std::string folder, IFileSystem& fileSystem)
    : m_strFolder(std::move(folder)), m_fileSystem(fileSystem) {}

std::string CRecoveryStore::DefaultFolder() { return DataDir() + "/recovery"; }

std::string CRecoveryStore::CopyPath(const std::string& document) const {
  if (document.empty()) return m_strFolder + "/" + UNTITLED_NAME;
  // Sixteen hex digits and the terminating null.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(document)));
  return m_strFolder + "/" + hash + COPY_EXTENSION;
}

int CRecoveryStore::Keep(const std::string& document, std::string_view text) {
  // 0 would tell the caller that the copy was kept, so a failure that leaves errno at 0 is
  // returned as ENOTDIR.
  if (!EnsureDirectory(m_strFolder)) return errno != 0 ? errno : ENOTDIR;
  // Our own folder: a link planted at a copy's name is replaced, not followed.
  return ReplaceFileContents(m_fileSystem, CopyPath(document), CopyBytes(document, text), LinkPolicy::REPLACE);
}

std::optional<std::string> CRecoveryStore::Find(const std::string& document) {
  std::string bytes;
  if (ReadWholeFile(m_fileSystem, CopyPath(document), COPY_LIMIT, bytes) != 0) return std::nullopt;
  return TextOfCopy(bytes, document);
}

// The result of Remove is ignored, so a document without a copy needs no check beforehand.
void CRecoveryStore::Discard(const std::string& document) { m_fileSystem.Remove(CopyPath(document)); }

}  // namespace velkor

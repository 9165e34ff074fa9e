#pragma once
// Writing a file so that, whatever happens (a full disk, a refused rename, a
// signal, a crash), it is afterwards either its old self or its new self,
// and nothing else on the disk is touched. Every writer of the program goes
// through here, and through the file-system seam beneath.
//
// - The target is a regular file or does not exist yet. A device, FIFO,
//   socket or folder is refused, never renamed over.
// - An existing file this process may not write is refused (root may).
// - The new bytes go to a temporary file beside the target, created
//   exclusively under a name nobody can have planted, flushed to the disk and
//   then renamed over the target. The temporary is named
//   ".<name>.velkor-<pid>-<random>": hidden, never taken for data, and
//   removed by the next replacement of the same file once its process is
//   gone (a save killed by SIGKILL leaves one behind).
// - An existing file keeps its permission bits, and its owner where the
//   process may give it (root saving a user's file).
// - A file with more than one hard link is written in place instead, after
//   the new contents are complete on the disk, so every link keeps seeing it.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/FileSystem.h"

namespace velkor {

enum class LinkPolicy {
  FOLLOW,   // a file the user named: a symbolic link's target is updated, the link stays
  REPLACE,  // a file in a folder of ours: a link planted at its name is replaced, never followed
};

class CFileReplacement {
 public:
  // `fileSystem` must outlive this object.
  CFileReplacement(IFileSystem& fileSystem, std::string path, LinkPolicy links = LinkPolicy::FOLLOW);
  // A replacement not committed removes its temporary file; the target stays
  // as it was.
  ~CFileReplacement();
  CFileReplacement(const CFileReplacement&) = delete;
  CFileReplacement& operator=(const CFileReplacement&) = delete;

  // Checks the target and creates the temporary file. 0 or an error code.
  int Begin();
  // Where the new contents go; only after Begin() returned 0, until Commit().
  IWritableFile& File() { return *m_file; }
  // Puts the new contents in the target's place. 0, or an error code with the
  // target left as it was.
  int Commit();

  // True once the new contents are complete on the disk: a failure after
  // that is in putting them in the target's place.
  bool Written() const { return m_bWritten; }

  // The file really replaced: the path with its symbolic links followed
  // (LinkPolicy::FOLLOW), else the path itself. Known after Begin().
  const std::string& Target() const { return m_strTarget; }

 private:
  int CheckTarget();
  void TidyStaleTemporaries();
  int CreateTemporary();
  void AdoptOldFile();
  int CopyIntoTarget();

  IFileSystem& m_fileSystem;
  std::string m_strPath;
  LinkPolicy m_links;
  std::string m_strTarget;
  std::string m_strTemporary;
  std::unique_ptr<IWritableFile> m_file;
  FileInfo m_old;
  bool m_bExists = false;
  bool m_bInPlace = false;
  bool m_bTemporaryExists = false;
  bool m_bWritten = false;
};

// The whole replacement for bytes already in memory. 0 or an error code.
int ReplaceFileContents(IFileSystem& fileSystem, const std::string& path, std::string_view bytes,
                        LinkPolicy links = LinkPolicy::FOLLOW);

// Reads from `file` until `limit` bytes or its end, whichever comes first.
int ReadUpTo(IReadableFile& file, std::size_t limit, std::string& bytes);
// The whole regular file at `path`; FILE_ERROR_TOO_LARGE (and `bytes` left
// empty) when it holds more than `limit` bytes.
int ReadWholeFile(IFileSystem& fileSystem, const std::string& path, std::size_t limit, std::string& bytes);

// `path` with its symbolic links followed, a relative link read from the
// link's own folder; a name that does not exist (yet) ends the chain. A link
// in a sticky, world-writable folder that belongs neither to this user nor
// to the folder's owner is not followed: FILE_ERROR_FOREIGN_LINK.
int ResolveLinks(IFileSystem& fileSystem, const std::string& path, std::string& target);

// Whether `a` and `b` name one file: by name, through symbolic links, or as
// hard links of each other. Names of files that do not exist yet are the same
// when they lead to the same path.
bool NameTheSameFile(IFileSystem& fileSystem, const std::string& a, const std::string& b);

// The prefix of the temporary files that replacements of `name` (a file name
// without folder) create, in a folder whose file system takes names of at
// most `nameLimit` bytes: the temporary fits whatever length `name` has.
std::string TemporaryPrefix(const std::string& name, std::size_t nameLimit = 255);

// Copies the regular file `from` over the contents of `to` in place (its
// inode, and so its hard links, kept). 0 or an error code.
int CopyFileInto(IFileSystem& fileSystem, const std::string& from, const std::string& to);

// Whether a save of the hard-linked file `target` was killed while copying
// its new contents in, leaving the file part old, part new.
bool HasInterruptedCopy(IFileSystem& fileSystem, const std::string& target);
// Finishes such copies, so `target` holds the new contents whole, and
// removes every temporary of `target` left by a process that is gone. The
// caller holds whatever lock keeps other writers of `target` out.
void FinishInterruptedCopies(IFileSystem& fileSystem, const std::string& target);

}  // namespace velkor

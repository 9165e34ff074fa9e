// The file-system seam as both systems must give it: these run on Linux and,
// cross-built, under Wine, against the real files of a temporary folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "common/FileSystem.h"
#include "common/SafeReplace.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

// The one place that picks the implementation under test; the tests reach the files through it.
IFileSystem& Files() { return PosixFileSystem(); }

// Reads with a limit of 1024 bytes, which is more than the tests here store. EXPECT is used
// because ASSERT cannot stand in a function that returns a value; after a failure the caller
// compares whatever was read.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(Files(), path, 1024, bytes), 0) << path;
  return bytes;
}

TEST(FileSystemSeam, ChineseNamesAreWrittenReadAndListedAsUtf8) {
  test::TempDir dir;
  const std::string path = dir.File("测试.qzc");
  ASSERT_EQ(ReplaceFileContents(Files(), path, "SPEED 1,100\r\nEND\r\n"), 0);
  EXPECT_EQ(ReadAll(path), "SPEED 1,100\r\nEND\r\n") << "bytes as written, CR LF kept";
  std::vector<std::string> names;
  // The listing must give back the same UTF-8 bytes the path was built from, and comparing the
  // whole list also catches an extra entry.
  ASSERT_EQ(Files().ListFolder(dir.path(), names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"测试.qzc"}) << "no temporary left beside it";
}

TEST(FileSystemSeam, ReplacementReachesAReaderOnlyWhenItOpensAgain) {
  test::TempDir dir;
  const std::string path = dir.File("a.dat");
  ASSERT_EQ(ReplaceFileContents(Files(), path, "old"), 0);
  std::unique_ptr<IReadableFile> reader;
  ASSERT_EQ(Files().OpenForReading(path, reader), 0);
  ASSERT_EQ(reader->LockShared(), 0);
  // A second reader is let in while the first reads.
  std::unique_ptr<IReadableFile> second;
  ASSERT_EQ(Files().OpenForReading(path, second), 0);
  ASSERT_EQ(second->LockShared(), 0);
  // Both readers still hold their shared locks here. `reader` has read nothing yet, so the "old"
  // it returns below comes from the file it opened and not from bytes fetched before the
  // replacement.
  ASSERT_EQ(ReplaceFileContents(Files(), path, "new contents"), 0) << "the replacement must not wait for readers";
  std::string seen;
  ASSERT_EQ(ReadUpTo(*reader, 100, seen), 0);
  EXPECT_EQ(seen, "old") << "an open reader keeps the version it opened";
  EXPECT_EQ(ReadAll(path), "new contents");
}

TEST(FileSystemSeam, ReplacementKeepsTheFileWhereItWasAndItsNewSize) {
  test::TempDir dir;
  const std::string path = dir.File("b.qzo");
  // Long first, then short: a size of 5 at the end shows that nothing of the 300 bytes is left
  // behind the new contents.
  ASSERT_EQ(ReplaceFileContents(Files(), path, std::string(300, 'x')), 0);
  ASSERT_EQ(ReplaceFileContents(Files(), path, "short"), 0);
  FileInfo info;
  ASSERT_EQ(Files().Status(path, info), 0);
  EXPECT_TRUE(info.IsRegular());
  EXPECT_EQ(info.nSize, 5);
  EXPECT_TRUE(NameTheSameFile(Files(), path, path));
}

TEST(FileSystemSeam, FoldersAndMissingFilesAreRefusedWithTheirReasons) {
  test::TempDir dir;
  std::unique_ptr<IReadableFile> file;
  // The errors are errno values on both systems, so the same numbers and texts are expected under
  // Wine.
  EXPECT_EQ(Files().OpenForReading(dir.path(), file), EISDIR);
  EXPECT_EQ(Files().OpenForReading(dir.File("missing"), file), ENOENT);
  EXPECT_EQ(ErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(ReplaceFileContents(Files(), dir.path(), "x"), EISDIR) << "a folder is never replaced";
  std::unique_ptr<IWritableFile> created;
  ASSERT_EQ(Files().CreateExclusive(dir.File("c"), 0600, created), 0);
  // Closed before the second try, so EEXIST comes from the name being taken and not from a handle
  // still open.
  ASSERT_EQ(created->Close(), 0);
  EXPECT_EQ(Files().CreateExclusive(dir.File("c"), 0600, created), EEXIST);
}

TEST(FileSystemSeam, TheExclusiveLockLetsTheHolderAndOtherReadersRead) {
  test::TempDir dir;
  const std::string path = dir.File("locked.dat");
  ASSERT_EQ(ReplaceFileContents(Files(), path, "values"), 0);
  std::unique_ptr<IReadableFile> holder;
  ASSERT_EQ(Files().OpenForReading(path, holder), 0);
  // `holder` lives to the end of the test, so the lock is still held when ReadAll opens the file a
  // second time. This matters on Windows, where a byte-range lock also blocks reads through other
  // handles, while POSIX locks are advisory.
  ASSERT_EQ(holder->Lock(), 0);
  std::string seen;
  ASSERT_EQ(ReadUpTo(*holder, 100, seen), 0);
  EXPECT_EQ(seen, "values");
  EXPECT_EQ(ReadAll(path), "values") << "the lock keeps out lockers, not readers";
}

}  // namespace
}  // namespace velkor

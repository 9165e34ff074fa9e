// The recovery copy of unsaved text: where it goes, what it holds, and that a
// failed write never costs the copy that was there.

#include <cerrno>

#include <gtest/gtest.h>

#include "editor/RecoveryCopy.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::FolderNames;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// "/程序/测试.qzc" with the file name in GBK bytes, as a Windows system made it.
const std::string GBK_NAMED = "/\xE7\xA8\x8B\xE5\xBA\x8F/\xB2\xE2\xCA\xD4.qzc";

TEST(RecoveryCopyTest, EachDocumentKeepsItsOwnTextUntilDiscarded) {
  TempDir dir;
  CRecoveryStore store(dir.File("recovery"));
  EXPECT_EQ(store.Find(""), std::nullopt);  // nothing kept yet, the folder not even made

  struct Case {
    std::string document;
    std::string text;
  };
  const Case cases[] = {
      {"", "DELAY 5\n' 无标题\n"},
      {"/home/u/a.qzc", "SETB O1\nEND\n"},
      {"/home/u/b.qzc", ""},  // an emptied text is a change worth keeping too
      {GBK_NAMED, "' 中文\nEND\n"},
  };
  for (const Case& c : cases) ASSERT_EQ(store.Keep(c.document, c.text), 0) << c.document;
  for (const Case& c : cases) EXPECT_EQ(store.Find(c.document), c.text) << c.document;
  EXPECT_EQ(store.Find("/home/u/c.qzc"), std::nullopt);

  // A newer text replaces the older one.
  ASSERT_EQ(store.Keep("/home/u/a.qzc", "SETB O2\n"), 0);
  EXPECT_EQ(store.Find("/home/u/a.qzc"), "SETB O2\n");

  store.Discard("/home/u/a.qzc");
  store.Discard("/home/u/never-kept.qzc");
  EXPECT_EQ(store.Find("/home/u/a.qzc"), std::nullopt);
  EXPECT_EQ(store.Find(""), cases[0].text);
  EXPECT_EQ(FolderNames(dir.File("recovery")).size(), 3u);
}

TEST(RecoveryCopyTest, TheCopyOnDiskNamesItsDocumentAndHoldsTheText) {
  TempDir dir;
  CRecoveryStore store(dir.path());
  ASSERT_EQ(store.Keep("/a.qzc", "END\n"), 0);
  EXPECT_EQ(store.CopyPath(""), dir.File("untitled.recover"));
  EXPECT_EQ(ReadFileBytes(store.CopyPath("/a.qzc")), "VelkorPC recovery 1\n6\n/a.qzcEND\n");
  EXPECT_NE(store.CopyPath("/a.qzc"), store.CopyPath("/b.qzc"));

  // A copy under another document's name (two paths of one hash) is not
  // that document's; nor is a cut or foreign file.
  const std::string other = store.CopyPath("/b.qzc");
  const std::string refused[] = {
      ReadFileBytes(store.CopyPath("/a.qzc")),
      "VelkorPC recovery 1\n6\n/b.q",
      "VelkorPC recovery 1\nsix\n/b.qzcEND\n",
      "END\n",
  };
  for (const std::string& bytes : refused) {
    WriteFileBytes(other, bytes);
    EXPECT_EQ(store.Find("/b.qzc"), std::nullopt) << bytes;
  }
}

TEST(RecoveryCopyTest, AFailedWriteKeepsTheCopyThatWasThere) {
  TempDir dir;
  test::CFaultyFileSystem fileSystem;
  CRecoveryStore store(dir.path(), fileSystem);
  ASSERT_EQ(store.Keep("/a.qzc", "SETB O1\n"), 0);

  fileSystem.writeLimit = 10;
  EXPECT_EQ(store.Keep("/a.qzc", "SETB O2\nDELAY 5\nEND\n"), ENOSPC);
  fileSystem.writeLimit.reset();
  fileSystem.nRenameError = EIO;
  EXPECT_EQ(store.Keep("/a.qzc", "SETB O3\n"), EIO);
  fileSystem.nRenameError = 0;

  EXPECT_EQ(store.Find("/a.qzc"), "SETB O1\n");
  // No temporary of the failed writes is left beside it.
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{store.CopyPath("/a.qzc").substr(dir.path().size() + 1)});
}

TEST(RecoveryCopyTest, CopiesLiveInTheUsersDataFolder) {
  TempDir dir;
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  EXPECT_EQ(CRecoveryStore::DefaultFolder(), dir.path() + "/VelkorPC/recovery");
  CRecoveryStore store;
  ASSERT_EQ(store.Keep("", "END\n"), 0);
  EXPECT_EQ(ReadFileBytes(dir.path() + "/VelkorPC/recovery/untitled.recover"), "VelkorPC recovery 1\n0\nEND\n");
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace velkor

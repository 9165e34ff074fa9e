// The program text between disk and editor: conversion, limit, load and save.

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "editor/EditorText.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// "' 中文注释" and "END" in GBK, CR LF between them.
const std::string GBK_PROGRAM = "' \xD6\xD0\xCE\xC4\xD7\xA2\xCA\xCD\r\nSETB O2\r\nEND\r\n";
const std::string UTF8_PROGRAM = "' 中文注释\nSETB O2\nEND\n";

TEST(EditorTextTest, LineBreaksConvertBothWaysAndKeepLoneBreaks) {
  struct Case {
    const char* disk;
    const char* editor;
    const char* back;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n"},
      {"", "", ""},
      {"a\rb", "a\rb", "a\rb"},      // a lone CR stays
      {"a\nb", "a\nb", "a\r\nb"},    // a lone LF is written as CR LF
      {"\r\r\n", "\r\n", "\r\r\n"},  // CR before a pair: only the pair is one break
      {"A\r\r\nB", "A\r\nB", "A\r\r\nB"},
      {"\r\n\r\r\r\n\n", "\n\r\r\n\n", "\r\n\r\r\r\n\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CrLfToLf(c.disk), c.editor) << c.disk;
    EXPECT_EQ(LfToCrLf(c.editor), c.back) << c.editor;
  }
}

TEST(EditorTextTest, DiskLengthCountsGbkBytesWithCrLf) {
  EXPECT_EQ(DiskLength(L""), 0u);
  EXPECT_EQ(DiskLength(L"END"), 3u);
  EXPECT_EQ(DiskLength(L"A\nB"), 4u);
  EXPECT_EQ(DiskLength(L"中文\n"), 6u);
  EXPECT_EQ(CharsFittingInto(L"ab中c", 3), 2u);  // the two-byte character does not fit
  EXPECT_EQ(CharsFittingInto(L"ab中c", 4), 3u);
  EXPECT_EQ(CharsFittingInto(L"a\nb", 2), 1u);   // neither does half a line break
  EXPECT_EQ(CharsFittingInto(L"abc", 0), 0u);
}

TEST(EditorTextTest, GbkFileLoadsAsUnicodeAndSavesBackByteForByte) {
  TempDir dir;
  const std::string path = dir.File("prog.qzc");
  WriteFileBytes(path, GBK_PROGRAM);
  const LoadedText loaded = LoadProgramFile(path);
  ASSERT_EQ(loaded.status, LOAD_OK);
  EXPECT_EQ(loaded.text, UTF8_PROGRAM);
  const std::string copy = dir.File("copy.qzc");
  ASSERT_EQ(SaveProgramFile(copy, loaded.text).status, SAVE_OK);
  EXPECT_EQ(ReadFileBytes(copy), GBK_PROGRAM);
}

// Whatever stray carriage returns a file carries, a file whose every LF
// follows a CR opens and saves back as it was.
TEST(EditorTextTest, CarriageReturnsSurviveOpenAndSave) {
  TempDir dir;
  const std::string cases[] = {"A\r\r\nB", "\r\r\r\n", "A\rB\r\n\r", "\r", "END\r\r\n\r\n\r\r"};
  for (const std::string& disk : cases) {
    WriteFileBytes(dir.File("in.qzc"), disk);
    const LoadedText loaded = LoadProgramFile(dir.File("in.qzc"));
    ASSERT_EQ(loaded.status, LOAD_OK);
    ASSERT_EQ(SaveProgramFile(dir.File("out.qzc"), loaded.text).status, SAVE_OK);
    EXPECT_EQ(ReadFileBytes(dir.File("out.qzc")), disk);
  }
}

TEST(EditorTextTest, FileAboveTheLimitIsRefusedAndOneAtTheLimitLoads) {
  TempDir dir;
  WriteFileBytes(dir.File("limit.qzc"), std::string(EDITOR_TEXT_LIMIT, 'A'));
  WriteFileBytes(dir.File("over.qzc"), std::string(EDITOR_TEXT_LIMIT + 1, 'A'));
  const LoadedText atLimit = LoadProgramFile(dir.File("limit.qzc"));
  EXPECT_EQ(atLimit.status, LOAD_OK);
  EXPECT_EQ(atLimit.text.size(), EDITOR_TEXT_LIMIT);
  const LoadedText over = LoadProgramFile(dir.File("over.qzc"));
  EXPECT_EQ(over.status, LOAD_TOO_LARGE);
  EXPECT_TRUE(over.text.empty());
}

TEST(EditorTextTest, UnreadableOrNonGbkFilesAreRefusedWithTheirReason) {
  TempDir dir;
  WriteFileBytes(dir.File("broken.qzc"), "END\r\n\x81\x20");  // lead byte without a trail byte
  EXPECT_EQ(LoadProgramFile(dir.File("broken.qzc")).status, LOAD_NOT_GBK);
  const LoadedText missing = LoadProgramFile(dir.File("missing.qzc"));
  EXPECT_EQ(missing.status, LOAD_FAILED);
  EXPECT_EQ(missing.reason, "No such file or directory");
  const LoadedText folder = LoadProgramFile(dir.path());
  EXPECT_EQ(folder.status, LOAD_FAILED);
  EXPECT_EQ(folder.reason, "Is a directory");
}

TEST(EditorTextTest, TextGbkCannotStoreIsRefusedNamingItsLineAndTheFileStays) {
  TempDir dir;
  const std::string path = dir.File("prog.qzc");
  WriteFileBytes(path, GBK_PROGRAM);
  const SaveOutcome outcome = SaveProgramFile(path, "SETB O2\n' \xF0\x9F\x98\x80\nEND\n");
  EXPECT_EQ(outcome.status, SAVE_NOT_GBK);
  EXPECT_EQ(outcome.line, 2);
  EXPECT_EQ(ReadFileBytes(path), GBK_PROGRAM);
}

TEST(EditorTextTest, FailedSaveLeavesTheOldFileAndNoTemporaryBehind) {
  TempDir dir;
  // The rename that would put the new file in place is refused: the old
  // file stays as it was.
  const std::string path = dir.File("prog.qzc");
  WriteFileBytes(path, GBK_PROGRAM);
  test::CFaultyFileSystem refusing;
  refusing.nRenameError = EXDEV;
  const SaveOutcome outcome = SaveProgramFile(path, "NEW\n", refusing);
  EXPECT_EQ(outcome.status, SAVE_FAILED);
  EXPECT_EQ(outcome.reason, "Invalid cross-device link");
  EXPECT_EQ(ReadFileBytes(path), GBK_PROGRAM);

  const SaveOutcome noFolder = SaveProgramFile(dir.File("none/prog.qzc"), "NEW\n");
  EXPECT_EQ(noFolder.status, SAVE_FAILED);
  EXPECT_EQ(noFolder.reason, "No such file or directory");
  const auto entries = std::filesystem::directory_iterator(dir.path());
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);
}

TEST(EditorTextTest, SaveKeepsPermissionsAndWritesThroughALink) {
  TempDir dir;
  const std::string path = dir.File("prog.qzc");
  const std::string link = dir.File("link.qzc");
  WriteFileBytes(path, "OLD\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  ASSERT_EQ(SaveProgramFile(link, "NEW\n").status, SAVE_OK);
  EXPECT_EQ(ReadFileBytes(path), "NEW\r\n");
  struct stat info {};
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace velkor

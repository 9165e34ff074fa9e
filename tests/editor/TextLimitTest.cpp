// The text limit counts what the text takes on disk: GBK's two bytes for a
// Chinese character, CR LF for a line break.

#include "editor/TextLimit.h"

#include <gtest/gtest.h>

#include "editor/EditorText.h"

namespace velkor {
namespace {

TEST(TextLimitTest, FollowsChangesInDiskBytesAndCutsWhatOverflows) {
  TextLimit limit;
  limit.Reset(EDITOR_TEXT_LIMIT - 5);
  EXPECT_EQ(limit.Fitting(L"ABCDE"), 5u);
  EXPECT_EQ(limit.Fitting(L"ABCDEF"), 5u);
  // 中 takes two bytes and a line break two: one of each is all that fits.
  EXPECT_EQ(limit.Fitting(L"A中\nB"), 3u);
  EXPECT_EQ(limit.Fitting(L"中中中"), 2u);
  limit.Inserted(L"中\n");
  EXPECT_EQ(limit.DiskLength(), EDITOR_TEXT_LIMIT - 1);
  EXPECT_EQ(limit.Fitting(L"中"), 0u);
  EXPECT_EQ(limit.Fitting(L"A"), 1u);
  limit.Removing(L"\n");
  EXPECT_EQ(limit.DiskLength(), EDITOR_TEXT_LIMIT - 3);
  EXPECT_EQ(limit.Fitting(L"中中"), 1u);
}

TEST(TextLimitTest, AFullTextTakesNothingMore) {
  TextLimit limit;
  limit.Reset(EDITOR_TEXT_LIMIT);
  EXPECT_EQ(limit.Fitting(L"A"), 0u);
  EXPECT_EQ(limit.Fitting(L""), 0u);
  limit.Removing(L"AB");
  EXPECT_EQ(limit.Fitting(L"ABC"), 2u);
}

}  // namespace
}  // namespace velkor

// The changed stretch against a text edited at random: every line outside
// the stretch must be the line that stood there (shifted) before the edits.

#include "editor/ChangedLines.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// A text as its lines, edited as an editor would: text with line breaks
// going in at a place within a line, or coming out from one.
struct Lines {
  std::vector<std::string> lines;
  int next = 0;  // makes every new piece of text unique

  void Insert(int line, int column, int lineBreaks) {
    std::string& at = lines[line];
    const std::string tail = at.substr(column);
    at = at.substr(0, column) + "i" + std::to_string(next++);
    for (int k = 0; k < lineBreaks; ++k) lines.insert(lines.begin() + line + 1 + k, "n" + std::to_string(next++));
    lines[line + lineBreaks] += tail;
  }
  void Remove(int line, int column, int lineBreaks) {
    const std::string tail = lines[line + lineBreaks].substr(std::min<std::size_t>(1, lines[line + lineBreaks].size()));
    lines[line] = lines[line].substr(0, column) + tail;
    lines.erase(lines.begin() + line + 1, lines.begin() + line + 1 + lineBreaks);
  }
};

TEST(ChangedLinesTest, LinesOutsideTheStretchAreTheOldLinesShifted) {
  std::mt19937 random(20261217);
  for (int round = 0; round < 2000; ++round) {
    Lines text;
    for (int i = 0; i < 12; ++i) text.lines.push_back("L" + std::to_string(i));
    const std::vector<std::string> before = text.lines;
    ChangedLines changed;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const int line = static_cast<int>(random() % text.lines.size());
      if (random() % 2 == 0) {
        const int breaks = static_cast<int>(random() % 3);
        text.Insert(line, 1, breaks);
        changed.Inserted(line, breaks);
      } else {
        const int room = static_cast<int>(text.lines.size()) - 1 - line;
        const int breaks = room == 0 ? 0 : static_cast<int>(random() % (std::min(room, 3) + 1));
        text.Remove(line, 1, breaks);
        changed.Removed(line, breaks);
      }
    }
    ASSERT_TRUE(changed.Any());
    const ChangedLines::Stretch stretch = changed.Take();
    EXPECT_FALSE(changed.Any());
    const int size = static_cast<int>(text.lines.size());
    ASSERT_EQ(stretch.count - stretch.oldCount, size - static_cast<int>(before.size())) << "round " << round;
    ASSERT_GE(stretch.first, 0);
    ASSERT_LE(stretch.first + stretch.count, size);
    for (int i = 0; i < stretch.first; ++i) ASSERT_EQ(text.lines[i], before[i]) << "round " << round;
    for (int i = stretch.first + stretch.count; i < size; ++i) {
      ASSERT_EQ(text.lines[i], before[i - stretch.count + stretch.oldCount]) << "round " << round << " line " << i;
    }
  }
}

TEST(ChangedLinesTest, StretchesOfSingleEdits) {
  struct Case {
    bool insert;
    int line;
    int lineBreaks;
    ChangedLines::Stretch expected;
  };
  const Case cases[] = {
      {true, 3, 0, {3, 1, 1}},   // typing within a line
      {true, 3, 2, {3, 3, 1}},   // a paste of three lines
      {false, 3, 0, {3, 1, 1}},  // erasing within a line
      {false, 3, 2, {3, 1, 3}},  // three lines joined into one
  };
  for (const Case& c : cases) {
    ChangedLines changed;
    if (c.insert) changed.Inserted(c.line, c.lineBreaks); else changed.Removed(c.line, c.lineBreaks);
    const ChangedLines::Stretch stretch = changed.Take();
    EXPECT_EQ(stretch.first, c.expected.first);
    EXPECT_EQ(stretch.count, c.expected.count);
    EXPECT_EQ(stretch.oldCount, c.expected.oldCount);
  }
}

}  // namespace
}  // namespace velkor

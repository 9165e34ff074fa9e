/*
 * Feeds word lists to ParseOptions against a small option table and compares what reached the
 * visitor, and the problem returned, with a table of expected strings. Parse flattens the
 * visitor's calls into one string, so a single comparison covers the words, their values and their
 * order. The words before a problem still show up in that string, because the visitor runs while
 * the parse goes on. A second test checks the two-column help text that OptionList makes from such
 * a table.
 */
#include "common/OptionTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor {
namespace {

// The four entries cover the behaviours under test: a value with the standard complaint, a plain
// flag, a value with its own complaint, and a flag that stops the parse.
const OptionDef OPTIONS[] = {ValueOption("--port"), FlagOption("--fast"),
                              ValueOption("-o").SayingWhenMissing("-o needs one object file name"),
                              FlagOption("--help").EndingParse()};

// What the parser handed over, word by word ("--port=p", "@file"), and its
// problem; the visitor refuses the operand "bad".
struct Parsed {
  std::string seen;
  std::string problem;
};

Parsed Parse(const std::vector<std::string>& words, OptionWords unknownWords, bool takesOperands = true) {
  Parsed run;
  // An empty string from the visitor lets the parse go on; other text stops it and comes back as
  // the problem.
  run.problem = ParseOptions(words, {OPTIONS, unknownWords, takesOperands}, [&](const OptionWord& word) {
    // An operand arrives with a null option, which must be tested before the name is read.
    if (!word.option && word.text == "bad") return std::string("not that file");
    run.seen += word.option ? " " + std::string(word.option->name) + "=" + std::string(word.text)
                            : " @" + std::string(word.text);
    return std::string();
  });
  return run;
}

struct Case {
  std::vector<std::string> words;
  OptionWords unknownWords;
  bool takesOperands;
  const char* seen;
  const char* problem;
};

TEST(OptionTableTest, ReadsWordsInOrderAndReportsTheFirstProblem) {
  const Case cases[] = {
      {{"a", "--port", "p", "--fast", "b"}, OptionWords::DOUBLE_DASH, true, " @a --port=p --fast= @b", ""},
      // A value is the next word, whatever it looks like.
      {{"--port", "--help", "-o", "--fast"}, OptionWords::DOUBLE_DASH, true, " --port=--help -o=--fast", ""},
      {{"--fast", "--x", "--port"}, OptionWords::DOUBLE_DASH, true, " --fast=", "unknown option '--x'"},
      {{"--port=p"}, OptionWords::DOUBLE_DASH, true, "", "unknown option '--port=p'"},
      {{"--fast", "--port"}, OptionWords::DOUBLE_DASH, true, " --fast=", "--port needs a value"},
      {{"-o"}, OptionWords::DOUBLE_DASH, true, "", "-o needs one object file name"},
      {{"a", "bad", "--x"}, OptionWords::DOUBLE_DASH, true, " @a", "not that file"},
      // --help ends the parse wherever it stands, but not before a problem ahead of it.
      {{"--fast", "--help", "--x"}, OptionWords::DOUBLE_DASH, true, " --fast= --help=", ""},
      {{"--x", "--help"}, OptionWords::DOUBLE_DASH, true, "", "unknown option '--x'"},
      // Which unknown words are options.
      {{"-x", "-"}, OptionWords::DOUBLE_DASH, true, " @-x @-", ""},
      {{"-", "-x"}, OptionWords::DASH, true, " @-", "unknown option '-x'"},
      {{"-"}, OptionWords::ANY_DASH, true, "", "unknown option '-'"},
      {{"a"}, OptionWords::EVERY_WORD, true, "", "unknown option 'a'"},
      {{"--fast", "a"}, OptionWords::ANY_DASH, false, " --fast=", "unknown argument 'a'"},
  };
  for (const Case& c : cases) {
    const Parsed run = Parse(c.words, c.unknownWords, c.takesOperands);
    // The first word labels a failure, so a row needs at least one word: front() on an empty
    // vector is undefined.
    EXPECT_EQ(run.seen, c.seen) << c.words.front();
    EXPECT_EQ(run.problem, c.problem) << c.words.front();
  }
}

TEST(OptionTableTest, ListsTheOptionsWithHelpInTwoColumns) {
  const OptionDef listed[] = {ValueOption("--log", "FILE", "write every byte\n  indented line"),
                               FlagOption("--pace", "keep the line rate"), FlagOption("-h"),
                               ValueOption("--a-very-long-name", "N", "still one space")};
  // With a column of 12, "--log FILE" (10 characters) gets two spaces and "--pace" (6) gets six.
  // The 20 characters of the long name overrun it and get one space. "-h" has no help text and is
  // left out.
  EXPECT_EQ(OptionList(listed, 12),
            "  --log FILE  write every byte\n"
            "                indented line\n"
            "  --pace      keep the line rate\n"
            "  --a-very-long-name N still one space\n");
}

}  // namespace
}  // namespace velkor

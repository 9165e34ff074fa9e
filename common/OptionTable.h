#pragma once
// The one option parser of the command-line programs (velkor's commands and
// velkor-sim): each describes its options as a table, the parser walks the
// words in order and hands every option with its value, and every operand,
// to the caller, which keeps its own checks of the values. Problems come
// back as text ("unknown option '--x'", "--port needs a value") for the
// caller to show in its own style. "--opt=value" is not split: it is one
// unknown option, as it has always been.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace velkor {

struct OptionDef {
  std::string_view name;       // "--port", "-o"
  bool takesValue = false;     // the next word is its value, whatever it looks like
  std::string_view valueName;  // "PATH" in the option list
  std::string_view help;       // its lines in the option list, '\n' between them; empty: not listed
  std::string_view missingValue;  // the problem when no value follows; empty: "NAME needs a value"
  bool endsParsing = false;       // --help, --version: the words after it are not read

  // The same option, saying `problem` when its value is missing.
  constexpr OptionDef SayingWhenMissing(std::string_view problem) const {
    OptionDef changed = *this;
    changed.missingValue = problem;
    return changed;
  }
  // The same option, ending the parse.
  constexpr OptionDef EndingParse() const {
    OptionDef changed = *this;
    changed.endsParsing = true;
    return changed;
  }
};

// An option on its own: a flag.
constexpr OptionDef FlagOption(std::string_view name, std::string_view help = {}) {
  OptionDef option;
  option.name = name;
  option.help = help;
  return option;
}

// An option followed by its value.
constexpr OptionDef ValueOption(std::string_view name, std::string_view valueName = {},
                                 std::string_view help = {}) {
  OptionDef option = FlagOption(name, help);
  option.takesValue = true;
  option.valueName = valueName;
  return option;
}

// Which words that are not in the table are taken for options (and so are
// unknown); the others are operands.
enum class OptionWords {
  DOUBLE_DASH,  // "--x"
  DASH,         // "-x" and "--x"; a lone "-" is an operand
  ANY_DASH,     // every word starting with '-', a lone "-" included
  EVERY_WORD,   // no operands at all
  NONE,         // every word not in the table is an operand, for the caller to judge
};

struct OptionTable {
  std::span<const OptionDef> options;
  OptionWords unknownWords = OptionWords::DOUBLE_DASH;
  bool takesOperands = true;  // false: an operand is "unknown argument 'X'"
};

// One word or pair of words as the caller gets it: an option and its value
// (empty for one without), or an operand (`option` null).
struct OptionWord {
  const OptionDef* option;
  std::string_view text;
};

// The caller's handling of a word: the problem with it, or empty.
using OptionVisitor = std::function<std::string(const OptionWord&)>;

// Walks `words` in order, handing each to `visit`; the first problem, the
// parser's own or the visitor's, or empty when every word was taken.
std::string ParseOptions(std::span<const std::string> words, const OptionTable& table, const OptionVisitor& visit);

// The listed options, one "  NAME VALUE" column padded to `width` and the
// help beside it, its further lines indented to the help's column.
std::string OptionList(std::span<const OptionDef> options, std::size_t width);

}  // namespace velkor

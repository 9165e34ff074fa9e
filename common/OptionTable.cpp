/*
 * Walks command-line words against a table of options and hands each option with its value, or
 * each operand, to the caller's visitor, stopping at the first problem text. A word is looked up
 * in the table first; its shape is judged only when it is not found there, so a listed option is
 * accepted whatever the rule for unknown words says. The same kind of table also yields the option
 * list for a help text.
 */
#include "common/OptionTable.h"

#include <algorithm>

namespace velkor {

namespace {

constexpr std::string_view LIST_INDENT = "  ";

const OptionDef* FindOption(std::span<const OptionDef> options, std::string_view word) {
  for (const OptionDef& option : options) {
    if (option.name == word) return &option;
  }
  return nullptr;
}

bool IsOptionWord(std::string_view word, OptionWords unknownWords) {
  switch (unknownWords) {
    case OptionWords::DOUBLE_DASH:
      return word.starts_with("--");
    case OptionWords::DASH:
      return word.size() > 1 && word.front() == '-';
    case OptionWords::ANY_DASH:
      return word.starts_with('-');
    case OptionWords::EVERY_WORD:
      return true;
    case OptionWords::NONE:
      return false;
  }
  // Reached only by a value that is none of the enumerators: the word then counts as an option,
  // and so as unknown.
  return true;
}

std::string Quoted(std::string_view what, std::string_view word) {
  return std::string(what) + " '" + std::string(word) + "'";
}

std::string MissingValue(const OptionDef& option) {
  if (!option.missingValue.empty()) return std::string(option.missingValue);
  return std::string(option.name) + " needs a value";
}

}  // namespace

std::string ParseOptions(std::span<const std::string> words, const OptionTable& table, const OptionVisitor& visit) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const OptionDef* option = FindOption(table.options, word);
    if (!option && IsOptionWord(word, table.unknownWords)) return Quoted("unknown option", word);
    if (!option && !table.takesOperands) return Quoted("unknown argument", word);
    std::string_view text = word;
    if (option && option->takesValue) {
      if (i + 1 >= words.size()) return MissingValue(*option);
      // The next word is taken unseen, so "--port --x" gives --port the value "--x"; the ++i keeps
      // the loop from visiting it again.
      text = words[++i];
    } else if (option) {
      text = {};
    }
    std::string problem = visit({option, text});
    if (!problem.empty() || (option && option->endsParsing)) return problem;
  }
  return {};
}

std::string OptionList(std::span<const OptionDef> options, std::size_t width) {
  const std::string continuation(LIST_INDENT.size() + width, ' ');
  std::string list;
  for (const OptionDef& option : options) {
    if (option.help.empty()) continue;
    std::string head(option.name);
    if (!option.valueName.empty()) head.append(" ").append(option.valueName);
    // One blank at least follows the head, even when it fills the column: with `width` 10, "--port
    // PATH" (11 characters) is padded to 12.
    head.resize(std::max(head.size() + 1, width), ' ');
    std::string_view help = option.help;
    list.append(LIST_INDENT).append(head);
    for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
      list.append(help.substr(0, end)).append("\n").append(continuation);
      help.remove_prefix(end + 1);
    }
    list.append(help).append("\n");
  }
  return list;
}

}  // namespace velkor

#include "common/Messages.h"

#include <cstddef>
#include <optional>

namespace velkor {

namespace {

// Which argument the placeholder starting with `code` (the character after
// its '%') stands for; none when it is no placeholder. `next` counts the
// sequential ones taken so far.
std::optional<std::size_t> ArgumentIndex(char code, std::size_t& next) {
  if (code == 's' || code == 'd') return next++;
  if (code >= '1' && code <= '9') return static_cast<std::size_t>(code - '1');
  return std::nullopt;
}

}  // namespace

std::string FillMessage(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string text;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const std::optional<std::size_t> index =
        format[i] == '%' && i + 1 < format.size() ? ArgumentIndex(format[i + 1], next) : std::nullopt;
    if (index && *index < args.size()) {
      text += args.begin()[*index];
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

}  // namespace velkor

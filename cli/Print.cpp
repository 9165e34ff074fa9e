/*
 * Formats into a string in two passes, one to measure and one to fill, then hands the whole text
 * to WriteText.
 */
#include "cli/Print.h"

#include <cstdarg>
#include <string>

#include "cli/Terminal.h"

namespace velkor::cli {
namespace {

std::string FormatText(const char* format, std::va_list args) {
  std::va_list measuring;
  // Measuring uses up a va_list, so it gets a copy and `args` stays fresh for the second pass.
  va_copy(measuring, args);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

void Print(std::FILE* stream, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = FormatText(format, args);
  va_end(args);
  WriteText(stream, text);
}

}  // namespace velkor::cli

// GBK helpers over any bytes: a conversion that succeeds must come back to
// the very bytes it started from, in either direction, and the search must
// find exactly the first match that starts on a character boundary.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/Gbk.h"

using namespace velkor;

namespace {

// A refused first conversion ends the check, because only a success promises anything about the
// bytes. A refusal on the way back is a finding, shown as "(refused)".
void CheckGbkRoundTrip(const std::string& gbk) {
  const std::optional<std::string> utf8 = GbkToUtf8(gbk);
  if (!utf8) return;
  const std::optional<std::string> back = Utf8ToGbk(*utf8);
  if (!back || *back != gbk)
    fuzz::Finding("GBK -> UTF-8 -> GBK changed the bytes", fuzz::Escaped(gbk) + "\n-> " + fuzz::Escaped(back.value_or("(refused)")));
}

void CheckUtf8RoundTrip(const std::string& utf8) {
  const std::optional<std::string> gbk = Utf8ToGbk(utf8);
  if (!gbk) return;
  const std::optional<std::string> back = GbkToUtf8(*gbk);
  if (!back || *back != utf8)
    fuzz::Finding("UTF-8 -> GBK -> UTF-8 changed the text", fuzz::Escaped(utf8) + "\n-> " + fuzz::Escaped(back.value_or("(refused)")));
}

// Steps through the text by GbkCharLength, which must be at least 1 for the loop to end. There is
// one entry more than there are bytes, so that the end counts as a boundary too: a two-byte
// character followed by "A" gives true, false, true, true.
std::vector<bool> Boundaries(const std::string& text) {
  std::vector<bool> boundary(text.size() + 1, false);
  for (std::size_t pos = 0; pos < text.size(); pos += GbkCharLength(text, pos)) boundary[pos] = true;
  boundary[text.size()] = true;
  return boundary;
}

void CheckSearch(const std::string& text, const std::string& needle, std::size_t from) {
  const std::vector<bool> boundary = Boundaries(text);
  for (std::size_t pos = 0; pos <= text.size(); ++pos)
    if (IsGbkCharBoundary(text, pos) != boundary[pos]) fuzz::Finding("IsGbkCharBoundary disagrees with GbkCharLength");
  std::size_t expected = std::string::npos;
  // A `from` at or past the end skips the loop and leaves npos as the expected answer. It also
  // keeps compare from getting a position beyond the text, where it would throw.
  for (std::size_t pos = from; pos < text.size() && expected == std::string::npos; ++pos)
    if (boundary[pos] && text.compare(pos, needle.size(), needle) == 0 && pos + needle.size() <= text.size()) expected = pos;
  if (needle.empty()) return;  // what an empty needle finds is nobody's business
  if (GbkFind(text, needle, from) != expected)
    fuzz::Finding("GbkFind missed the first match on a character boundary", fuzz::Escaped(text) + " / " + fuzz::Escaped(needle));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckGbkRoundTrip(bytes);
  CheckUtf8RoundTrip(bytes);

  // Reads the same input a second time, now cut into needle, start and text. The start is not tied
  // to the text's length, so short texts are also searched from beyond their end.
  FuzzedDataProvider input(data, size);
  const std::string needle = input.ConsumeRandomLengthString(6);
  const std::size_t from = input.ConsumeIntegralInRange<std::size_t>(0, 8);
  CheckSearch(input.ConsumeRemainingBytesAsString(), needle, from);
  return 0;
}

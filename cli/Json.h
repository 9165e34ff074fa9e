#pragma once
// The little JSON that `--json` output needs: string literals. Numbers and
// the structure are written by the commands themselves.

#include <string>
#include <string_view>

namespace velkor::cli {

// `text` (UTF-8) as a JSON string literal, quotes included. A byte that is
// not part of a valid UTF-8 sequence becomes U+FFFD, so the output always
// parses; control characters are escaped.
std::string JsonString(std::string_view text);

}  // namespace velkor::cli

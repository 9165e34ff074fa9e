/*
 * Converts whole texts between GBK and UTF-8 through iconv, with no partial results: input that is
 * invalid, ends in the middle of a character or has no exact counterpart gives std::nullopt. Each
 * call opens and closes its own converter.
 */
#include <iconv.h>

#include <cerrno>

#include "common/Gbk.h"

// The GBK conversions on Linux: glibc's iconv.
namespace velkor {

namespace {

std::optional<std::string> Convert(const char* to, const char* from, std::string_view input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(input.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::size_t done = 0;
  bool ok = true;
  // Empty input skips the loop and gives an empty text.
  while (inLeft > 0) {
    char* outPtr = out.data() + done;
    std::size_t outLeft = out.size() - done;
    std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    done = out.size() - outLeft;
    if (rc != static_cast<std::size_t>(-1)) {
      // iconv counts characters it replaced by an approximation: refuse them.
      ok = rc == 0;
      break;
    }
    if (errno != E2BIG) {
      ok = false;
      break;
    }
    // Only a full buffer leads here. iconv has moved `in` and `inLeft` past what it converted, so
    // the next round goes on at `done`; `outPtr` is taken anew because resize may move the buffer.
    out.resize(out.size() * 2);
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(done);
  return out;
}

}  // namespace

std::optional<std::string> GbkToUtf8(std::string_view gbk) { return Convert("UTF-8", "GBK", gbk); }

std::optional<std::string> Utf8ToGbk(std::string_view utf8) { return Convert("GBK", "UTF-8", utf8); }

}  // namespace velkor

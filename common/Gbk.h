#pragma once
// Helpers for GBK (code page 936) byte strings.
//
// Sources, register files and character tables are GBK bytes on disk and the
// libraries work on those bytes. A lead byte 0x81..0xFE and the byte after it
// form one character; the trail byte may be an ASCII letter (0x81 0x61), so
// code that scans for marks or changes case must step over whole characters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

inline bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Length in bytes of the character that starts at `pos`: 2 for a lead byte
// followed by another byte, else 1. A lead byte at the very end counts as 1.
std::size_t GbkCharLength(std::string_view text, std::size_t pos);

// True when `pos` is the start of a character, scanning from the beginning.
bool IsGbkCharBoundary(std::string_view text, std::size_t pos);

// The same answer, given `known`, a character start at or before `pos`. Only
// the run of lead bytes right before `pos` is read: the byte before such a
// run ends a character whatever it is, and the run pairs up from there. So a
// scan that moves `known` forward reads each byte about once.
bool IsGbkCharStart(std::string_view text, std::size_t known, std::size_t pos);

// The first position at or after `pos` whose byte is 0x80 or above (where a
// double-byte character may start), or text.size(). ASCII is the common case
// of program text and is passed over eight bytes at a time.
std::size_t SkipAscii(std::string_view text, std::size_t pos);

// Position of the first occurrence of `needle` that starts on a character
// boundary of `text`, at or after `from`; npos when there is none.
std::size_t GbkFind(std::string_view text, std::string_view needle, std::size_t from = 0);

// Strict conversions (iconv on Linux, code page 936 on Windows). std::nullopt when the input is not valid
// GBK (or not valid UTF-8), or holds a character the target cannot store:
// callers must never fall back to a lossy result.
std::optional<std::string> GbkToUtf8(std::string_view gbk);
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

}  // namespace velkor

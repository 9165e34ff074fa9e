#pragma once
// One line of the editor (UTF-8) as the compiler reads it (GBK), and the way
// back from the compiler's byte offsets to the editor's.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

// The GBK bytes of `utf8Line` (no line break). A character GBK cannot hold
// (the compile refuses the whole text for it) stands as "？", which takes
// the two bytes every other non-ASCII character takes, so the rest of the
// line reads as it will once that character is mended.
std::string CompilerLine(std::string_view utf8Line);

// For each byte offset of CompilerLine(utf8Line), and one past its end, the
// byte offset in `utf8Line` of the character it falls in (of the next one
// for a trail byte). ASCII takes one byte in both; every other character
// two in GBK.
std::vector<std::size_t> EditorOffsetsOfCompilerLine(std::string_view utf8Line);

}  // namespace velkor

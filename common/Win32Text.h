#pragma once
// UTF-8, the program's text inside, and UTF-16, the text of the wide Win32
// calls, at the Windows seams. Only the Win32*.cpp files include this.

#include <string>
#include <string_view>

namespace velkor {

// Invalid UTF-8 becomes U+FFFD, as the system's own conversion does.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace velkor

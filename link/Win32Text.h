#pragma once
// Text between the program (UTF-8) and the Windows wide-character calls.

#include <windows.h>

#include <string>

namespace velkor {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

// The system's own words for a Win32 error code, in the user's language,
// without the closing full stop and line end.
std::string SystemErrorText(DWORD error);

}  // namespace velkor

#pragma once
// Decimal numbers read as the C library reads them in the "C" locale,
// whatever the user's locale: correctly rounded; a value too large for the
// type gives +-HUGE_VAL, one too small for it +-0. The text is what
// NumberPrefix makes: [-]digits[.digits][e[+-]digits]. PosixNumberText.cpp
// (strtod_l) or Win32NumberText.cpp (std::from_chars, as the Windows C
// library's strtod is locale-bound and was not always correctly rounded).

#include <string>

namespace velkor {

double ReadCDouble(const std::string& number);
float ReadCFloat(const std::string& number);

}  // namespace velkor

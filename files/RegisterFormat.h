#pragma once
// The layout of a register file (.dat), shared by its editor and the
// parameter download:
//
//   line 1      g_strParHeader
//   line k + 2  "[S" + four digits + "] = " + value text of register k
//
// Readers go by line position alone and drop the 10-character prefix.

#include <cstdint>
#include <string>
#include <string_view>

namespace velkor {

extern const std::string g_strParHeader;  // "This is Par.dat for VKR200S. By QEN."

constexpr int REGISTERS_PER_PAGE = 24;
constexpr int REGISTER_PREFIX_LENGTH = 10;  // "[S0000] = "
constexpr int MIN_REGISTER_LINES = 4096;     // a saved file holds registers 0..4095

// The value text of a register line: everything after the prefix; empty for
// a line of 10 characters or fewer.
std::string_view RegisterValueText(std::string_view line);

// How the controller reads a value text: leading white space skipped, an
// optional sign, decimal digits up to the first other character; 0 without
// digits; clamped to the signed 32-bit range.
std::int32_t ParseRegisterValue(std::string_view valueText);

}  // namespace velkor

// The register file over any file bytes: the header check, one page read,
// one page saved and read back, and the value rule of the parameter
// download. Each is held against a plain model of the format: lines end at
// CR LF or a lone LF, line 1 is the header, register k stands on line k + 2
// behind a 10-byte prefix.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "files/RegisterFile.h"

using namespace velkor;

namespace {

constexpr std::int64_t MAX_PAGE_START = 4200;  // a little past the 4096 registers a saved file holds

// The model below runs over every line of a saved file (over four thousand)
// for each input, so it is a model function and makes no allocations.

// Views into `bytes`, which must outlive them.
VELKOR_FUZZ_MODEL std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  lines.reserve(bytes.size() / 8 + 1);
  const char* const end = bytes.data() + bytes.size();
  const char* start = bytes.data();
  while (start < end) {
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
    if (feed == nullptr) {
      lines.emplace_back(start, static_cast<std::size_t>(end - start));
      break;
    }
    const char* lineEnd = feed > start && feed[-1] == '\r' ? feed - 1 : feed;
    lines.emplace_back(start, static_cast<std::size_t>(lineEnd - start));
    start = feed + 1;
  }
  return lines;
}

std::string_view LineOr(const std::vector<std::string_view>& lines, std::size_t index) {
  return index < lines.size() ? lines[index] : std::string_view();
}

// Whether the four characters at `field` are the digits of `number` with
// leading zeros; of a longer number its first four.
VELKOR_FUZZ_MODEL bool HoldsNumber(const char* field, std::size_t number) {
  char digits[24];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  // digits[] is reversed; pad to four, then compare the most significant four.
  while (length < 4) digits[length++] = '0';
  for (int i = 0; i < 4; ++i)
    if (field[i] != digits[length - 1 - i]) return false;
  return true;
}

// Whether `line` is "[S" + the digits of `number` + "] = " + `value`.
VELKOR_FUZZ_MODEL bool IsRegisterLine(std::string_view line, std::size_t number, std::string_view value) {
  const char* p = line.data();
  return line.size() == 10 + value.size() && p[0] == '[' && p[1] == 'S' && HoldsNumber(p + 2, number) &&
         std::memcmp(p + 6, "] = ", 4) == 0 && std::memcmp(p + 10, value.data(), value.size()) == 0;
}

// Whether `line` is `old` with the digits of `number` in its number field.
VELKOR_FUZZ_MODEL bool IsRenumbered(std::string_view line, std::string_view old, std::size_t number) {
  return line.size() == old.size() && std::memcmp(line.data(), old.data(), 2) == 0 &&
         HoldsNumber(line.data() + 2, number) && std::memcmp(line.data() + 6, old.data() + 6, old.size() - 6) == 0;
}

VELKOR_FUZZ_MODEL bool SameLine(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// What the C library makes of the text, clamped to 32 bits: the rule the
// parameter download must follow.
std::int32_t ReferenceValue(const std::string& text) {
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

void CheckValueRule(const std::string& text) {
  if (ParseRegisterValue(text) != ReferenceValue(text))
    fuzz::Finding("register value read unlike the C library's strtol", fuzz::Escaped(text));
}

void CheckLoad(const CRegisterFile& file, const std::string& path, const std::vector<std::string_view>& lines,
               std::int64_t pageStart) {
  RegisterPage page;
  int present = -1;
  RegisterFileResult result = file.LoadPage(path, pageStart, page, &present);
  if (!result.Ok()) fuzz::Finding("LoadPage failed on a readable file", result.strReason);
  int expectedPresent = 0;
  for (int i = 0; i < REGISTERS_PER_PAGE; ++i) {
    std::size_t lineIndex = static_cast<std::size_t>(pageStart + 1 + i);
    if (lineIndex < lines.size()) ++expectedPresent;
    if (page[static_cast<std::size_t>(i)] != RegisterValueText(std::string(LineOr(lines, lineIndex))))
      fuzz::Finding("LoadPage returned another value text than the file's line", "register " + std::to_string(pageStart + i));
  }
  if (present != expectedPresent) fuzz::Finding("LoadPage miscounted the lines present");
}

// Lines before the page kept, the page holding exactly `values`, lines after
// it renumbered, registers filled up to MIN_REGISTER_LINES - 1.
VELKOR_FUZZ_MODEL void CheckSaved(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after,
                             std::int64_t pageStart, const RegisterPage& values) {
  const std::size_t page = static_cast<std::size_t>(pageStart) + 1;
  const std::size_t expectedLines = std::max<std::size_t>({before.size(), page + REGISTERS_PER_PAGE,
                                                           MIN_REGISTER_LINES + 1});
  if (after.size() != expectedLines) fuzz::Finding("saved register file has the wrong number of lines");
  const std::string_view header = before.empty() ? std::string_view(g_strParHeader) : before[0];
  if (!SameLine(after[0], header)) fuzz::Finding("SavePage changed the header line");
  for (std::size_t i = 1; i < page; ++i) {
    // A register the file lacked below the page gets its number and no value.
    const bool kept = i < before.size() ? SameLine(after[i], before[i]) : IsRegisterLine(after[i], i - 1, "");
    if (!kept) fuzz::Finding("SavePage changed a line before the page", std::to_string(i + 1));
  }
  for (std::size_t i = 0; i < REGISTERS_PER_PAGE; ++i) {
    if (!IsRegisterLine(after[page + i], page + i - 1, values[i]))
      fuzz::Finding("SavePage wrote another register line", fuzz::Escaped(std::string(after[page + i])));
  }
  for (std::size_t i = page + REGISTERS_PER_PAGE; i < after.size(); ++i) {
    // Past the old end a line reads "[S....] = 0"; a line too short to carry
    // its number becomes a register line without a value.
    const std::string_view old = i < before.size() ? before[i] : std::string_view("[S0000] = 0");
    const bool renumbered = old.size() < 6 ? IsRegisterLine(after[i], i - 1, "") : IsRenumbered(after[i], old, i - 1);
    if (!renumbered) fuzz::Finding("SavePage renumbered a line after the page wrongly", std::to_string(i + 1));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::int64_t pageStart = input.ConsumeIntegralInRange<std::int64_t>(0, MAX_PAGE_START);
  RegisterPage values;
  for (std::string& value : values) {
    value = input.ConsumeRandomLengthString(12);
    // A value is one line's rest: a line feed in it would start another line.
    std::erase(value, '\n');
    CheckValueRule(value);
  }
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  const std::vector<std::string_view> lines = SplitLines(bytes);

  const std::string path = fuzz::ScratchPath("registers.dat");
  fuzz::WriteScratchFile(path, bytes);
  CRegisterFile file;
  const bool headerPresent = !lines.empty() && lines[0] == g_strParHeader;
  if ((file.HasHeader(path) == HEADER_PRESENT) != headerPresent) fuzz::Finding("HasHeader disagrees with the first line");
  CheckLoad(file, path, lines, pageStart);

  RegisterFileResult saved = file.SavePage(path, pageStart, values);
  if (!saved.Ok()) fuzz::Finding("SavePage failed on a writable file", saved.strReason);
  const std::string savedBytes = fuzz::ReadScratchFile(path);
  const std::vector<std::string_view> after = SplitLines(savedBytes);
  CheckSaved(lines, after, pageStart, values);
  CheckLoad(file, path, after, pageStart);
  return 0;
}

// The register file over any file bytes: the header check, one page read,
// one page saved and read back, and the value rule of the parameter
// download. Each is held against a plain model of the format: lines end at
// CR LF or a lone LF, line 1 is the header, register k stands on line k + 2
// behind a 10-byte prefix.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "files/RegisterFile.h"

using namespace velkor;

namespace {

constexpr std::int64_t MAX_PAGE_START = 4200;  // a little past the 4096 registers a saved file holds

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    std::size_t lineEnd = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(bytes.substr(start, lineEnd - start));
    start = end + 1;
  }
  return lines;
}

std::string LineOr(const std::vector<std::string>& lines, std::size_t index) {
  return index < lines.size() ? lines[index] : std::string();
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

void CheckLoad(const CRegisterFile& file, const std::string& path, const std::vector<std::string>& lines,
               std::int64_t pageStart) {
  RegisterPage page;
  int present = -1;
  RegisterFileResult result = file.LoadPage(path, pageStart, page, &present);
  if (!result.Ok()) fuzz::Finding("LoadPage failed on a readable file", result.strReason);
  int expectedPresent = 0;
  for (int i = 0; i < REGISTERS_PER_PAGE; ++i) {
    std::size_t lineIndex = static_cast<std::size_t>(pageStart + 1 + i);
    if (lineIndex < lines.size()) ++expectedPresent;
    if (page[static_cast<std::size_t>(i)] != RegisterValueText(LineOr(lines, lineIndex)))
      fuzz::Finding("LoadPage returned another value text than the file's line", "register " + std::to_string(pageStart + i));
  }
  if (present != expectedPresent) fuzz::Finding("LoadPage miscounted the lines present");
}

// Lines before the page kept, the page holding exactly `values`, lines after
// it renumbered, registers filled up to MIN_REGISTER_LINES - 1.
void CheckSaved(const std::vector<std::string>& before, const std::vector<std::string>& after,
                std::int64_t pageStart, const RegisterPage& values) {
  const std::size_t page = static_cast<std::size_t>(pageStart) + 1;
  const std::size_t expectedLines = std::max<std::size_t>({before.size(), page + REGISTERS_PER_PAGE,
                                                           MIN_REGISTER_LINES + 1});
  if (after.size() != expectedLines) fuzz::Finding("saved register file has the wrong number of lines");
  const std::string header = before.empty() ? g_strParHeader : before[0];
  if (after[0] != header) fuzz::Finding("SavePage changed the header line");
  for (std::size_t i = 1; i < page; ++i) {
    // A register the file lacked below the page gets its number and no value.
    const std::string expected =
        i < before.size() ? before[i] : "[S" + RegisterNumberDigits(static_cast<std::int64_t>(i - 1)) + "] = ";
    if (after[i] != expected) fuzz::Finding("SavePage changed a line before the page", std::to_string(i + 1));
  }
  for (std::size_t i = 0; i < REGISTERS_PER_PAGE; ++i) {
    const std::string expected = "[S" + RegisterNumberDigits(static_cast<std::int64_t>(page + i - 1)) + "] = " + values[i];
    if (after[page + i] != expected) fuzz::Finding("SavePage wrote another register line", fuzz::Escaped(after[page + i]));
  }
  for (std::size_t i = page + REGISTERS_PER_PAGE; i < after.size(); ++i) {
    std::string expected = i < before.size() ? before[i] : "[S0000] = 0";
    // A line too short to carry its number becomes a register line without a value.
    if (expected.size() < 6) expected = "[S0000] = ";
    expected.replace(2, 4, RegisterNumberDigits(static_cast<std::int64_t>(i - 1)));
    if (after[i] != expected) fuzz::Finding("SavePage renumbered a line after the page wrongly", std::to_string(i + 1));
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
  const std::vector<std::string> lines = SplitLines(bytes);

  const std::string path = fuzz::ScratchPath("registers.dat");
  fuzz::WriteScratchFile(path, bytes);
  CRegisterFile file;
  const bool headerPresent = !lines.empty() && lines[0] == g_strParHeader;
  if ((file.HasHeader(path) == HEADER_PRESENT) != headerPresent) fuzz::Finding("HasHeader disagrees with the first line");
  CheckLoad(file, path, lines, pageStart);

  RegisterFileResult saved = file.SavePage(path, pageStart, values);
  if (!saved.Ok()) fuzz::Finding("SavePage failed on a writable file", saved.strReason);
  const std::vector<std::string> after = SplitLines(fuzz::ReadScratchFile(path));
  CheckSaved(lines, after, pageStart, values);
  CheckLoad(file, path, after, pageStart);
  return 0;
}

// The configuration file's INI writer and reader over any existing file:
// after a group is written the reader must return the values written, any
// other group's values as they were, and writing the same group again must
// leave the bytes alone.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "common/IniGroup.h"
#include "common/Paths.h"

using namespace velkor;

namespace {

// Names and values a user writes: no blanks at either end, no line breaks,
// no '=' or brackets, so that the reader can take them back unchanged.
std::string Word(FuzzedDataProvider& input, std::size_t maxLength) {
  static constexpr char ALPHABET[] = "PortsCOM1/dev/ttyUSB0_x.-";
  std::string word = input.ConsumeRandomLengthString(maxLength);
  for (char& c : word) c = ALPHABET[static_cast<unsigned char>(c) % (sizeof ALPHABET - 1)];
  return word.empty() ? "P" : word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string group = Word(input, 6);
  IniEntries entries;
  for (int count = input.ConsumeIntegralInRange(0, 3); count > 0; --count) {
    const std::string key = Word(input, 5);
    bool known = false;
    for (const auto& entry : entries) known = known || entry.first == key;
    if (!known) entries.emplace_back(key, Word(input, 12));
  }
  const std::string otherGroup = Word(input, 6);
  const std::string otherKey = Word(input, 5);
  const std::string original = input.ConsumeRemainingBytesAsString();
  const std::string path = fuzz::ScratchPath("config.ini");
  fuzz::WriteScratchFile(path, original);
  const std::optional<std::string> otherBefore = ReadIniValue(path, otherGroup, otherKey);

  std::string reason;
  if (!WriteIniGroup(path, group, entries, &reason)) fuzz::Finding("WriteIniGroup failed on a writable file", reason);
  const std::string written = fuzz::ReadScratchFile(path);
  for (const auto& [key, value] : entries) {
    const std::optional<std::string> read = ReadIniValue(path, group, key);
    if (read != value)
      fuzz::Finding("the reader does not return the value just written",
                    "[" + group + "] " + key + "=" + value + " read back as " + fuzz::Escaped(read.value_or("(missing)")) +
                        "\nfile before: " + fuzz::Escaped(original) + "\nfile after:  " + fuzz::Escaped(written));
  }
  if (otherGroup != group && ReadIniValue(path, otherGroup, otherKey) != otherBefore)
    fuzz::Finding("writing one group changed a value of another", "[" + otherGroup + "] " + otherKey + "\nfile before: " +
                                                                     fuzz::Escaped(original) + "\nfile after:  " + fuzz::Escaped(written));

  if (!WriteIniGroup(path, group, entries, &reason)) fuzz::Finding("WriteIniGroup failed on its own file", reason);
  if (fuzz::ReadScratchFile(path) != written)
    fuzz::Finding("writing the same group twice changed the file", "file before: " + fuzz::Escaped(original));
  return 0;
}

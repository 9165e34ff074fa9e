// The character table over any file bytes: Load keeps the first line, groups
// of four entries are read and written in place and never outside the table,
// and Save writes the table's very bytes, which a second Load gives back.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "files/CharTable.h"

using namespace velkor;

namespace {

// What Load must keep. The size comparison is true only if a line feed was found, so a CR goes
// only as part of CR LF: "ab\r\ncd" gives "ab", but "ab\r" at the end of the file stays whole.
std::string FirstLine(const std::string& bytes) {
  std::string line = bytes.substr(0, bytes.find('\n'));
  if (line.size() < bytes.size() && !line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// firstEntry counts single entries, so a group may start at any entry, not just at multiples of
// four. A group that ends exactly at the table's end still fits. The sum is signed, like the
// index.
bool GroupFits(const std::string& table, std::int64_t firstEntry) {
  return firstEntry >= 0 &&
         CHAR_ENTRY_OFFSET + CHAR_ENTRY_LENGTH * firstEntry + CHAR_GROUP_LENGTH <= static_cast<std::int64_t>(table.size());
}

void CheckRead(const CCharTable& table, std::int64_t firstEntry) {
  // Recognisable contents, so that a refused read which clears or partly fills the group is
  // noticed.
  CharGroup group{"a", "b", "c", "d"};
  const CharGroup untouched = group;
  const bool read = table.ReadGroup(firstEntry, group);
  if (read != GroupFits(table.Bytes(), firstEntry)) fuzz::Finding("ReadGroup disagrees on where the table ends");
  if (!read) {
    if (group != untouched) fuzz::Finding("a refused ReadGroup changed the entries");
    // Must leave here: a negative firstEntry would turn into a huge offset below and make substr
    // throw.
    return;
  }
  for (std::size_t i = 0; i < group.size(); ++i) {
    const std::size_t offset = static_cast<std::size_t>(CHAR_ENTRY_OFFSET + CHAR_ENTRY_LENGTH * (firstEntry + static_cast<std::int64_t>(i)));
    if (group[i] != table.Bytes().substr(offset, CHAR_ENTRY_LENGTH)) fuzz::Finding("ReadGroup returned other bytes");
  }
}

void CheckWrite(CCharTable& table, std::int64_t firstEntry, const std::string& bytes) {
  // Copied before WriteGroup runs. If the write is refused, for its position or its length, the
  // copy stays unedited and the last comparison demands an unchanged table.
  std::string expected = table.Bytes();
  const bool fits = bytes.size() == CHAR_GROUP_LENGTH && GroupFits(expected, firstEntry);
  if (fits) expected.replace(static_cast<std::size_t>(CHAR_ENTRY_OFFSET + CHAR_ENTRY_LENGTH * firstEntry), CHAR_GROUP_LENGTH, bytes);
  if (table.WriteGroup(firstEntry, bytes) != fits) fuzz::Finding("WriteGroup disagrees on where the table ends");
  if (table.Bytes() != expected) fuzz::Finding("WriteGroup changed other bytes than the group's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // The range reaches below zero so that negative indexes are tried as well.
  const std::int64_t readEntry = input.ConsumeIntegralInRange<std::int64_t>(-2, 64);
  const std::int64_t writeEntry = input.ConsumeIntegralInRange<std::int64_t>(-2, 64);
  // Half of the choices ask for the exact group length, since other lengths are refused whatever
  // the position. Input that runs short gives fewer bytes.
  const std::string group = input.ConsumeBytesAsString(input.ConsumeBool() ? CHAR_GROUP_LENGTH : input.ConsumeIntegralInRange<std::size_t>(0, 40));
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  const std::string path = fuzz::ScratchPath("chars.qzm");
  fuzz::WriteScratchFile(path, bytes);
  CCharTable table;
  if (table.Load(path) != 0) fuzz::Finding("Load failed on a readable file");
  if (table.Bytes() != FirstLine(bytes)) fuzz::Finding("Load kept other bytes than the first line", fuzz::Escaped(table.Bytes()));

  CheckRead(table, readEntry);
  CheckWrite(table, writeEntry, group);
  // Reads where the write was aimed, so a group just written must come back entry by entry.
  CheckRead(table, writeEntry);

  const std::string saved = fuzz::ScratchPath("chars-saved.qzm");
  if (table.Save(saved) != 0) fuzz::Finding("Save failed in a writable folder");
  // Compared before the line feed test below, so tables that cannot be reloaded still have their
  // saved bytes checked.
  if (fuzz::ReadScratchFile(saved) != table.Bytes()) fuzz::Finding("Save wrote other bytes than the table");
  // An entry holding a line feed cannot come back through Load, which reads
  // one line; the dialog's edits cannot produce one.
  if (table.Bytes().find('\n') != std::string::npos) return 0;
  // A table ending in CR survives this too: Save adds no line feed, so Load has no CR LF to strip.
  CCharTable reloaded;
  if (reloaded.Load(saved) != 0 || reloaded.Bytes() != table.Bytes())
    fuzz::Finding("a saved table loads back with other bytes", fuzz::Escaped(table.Bytes()));
  return 0;
}

#include "compiler/Labels.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <utility>

#include "compiler/LineScanner.h"

namespace velkor {

namespace {

constexpr std::size_t NPOS = std::string_view::npos;

bool IsDelimiter(char c) { return IsLabelDelimiter(c); }

// Finds `needle` on a character boundary at or after `from`. `known` is a
// character start not after `from` and moves forward with the search, so a
// whole line costs about one read however many hits a trail byte produces.
std::size_t FindWhole(std::string_view text, std::string_view needle, std::size_t from, std::size_t& known) {
  for (std::size_t hit = text.find(needle, from); hit != NPOS; hit = text.find(needle, hit + 1)) {
    if (IsCharStart(text, known, hit)) {
      known = hit;
      return hit;
    }
    known = hit + 1;
  }
  return NPOS;
}

// Only the first occurrence decides whether a line refers to the label.
bool RefersTo(std::string_view line, std::string_view label, std::size_t p) {
  const std::size_t length = label.size();
  if (p == 0) return line.size() == length || IsDelimiter(line[length]);
  if (!IsDelimiter(line[p - 1])) return false;
  return line.ends_with(label) || IsDelimiter(line[p + length]);
}

// The replaced text is built in `scratch`, which then trades places with the
// line: one buffer serves every replacement. A number as long as the label
// goes in place.
void ReplaceAll(std::string& line, std::string_view label, std::size_t firstHit, const std::string& number,
                std::string& scratch) {
  std::size_t known = firstHit;
  if (label.size() == number.size()) {
    // The next hit is found before this one is overwritten: the search reads
    // back to `known`, and must see the text as it was.
    for (std::size_t hit = firstHit; hit != NPOS;) {
      const std::size_t next = FindWhole(line, label, hit + label.size(), known);
      line.replace(hit, number.size(), number);
      hit = next;
    }
    return;
  }
  scratch.assign(line, 0, firstHit);
  std::size_t done = firstHit;
  for (std::size_t hit = firstHit; hit != NPOS; hit = FindWhole(line, label, done, known)) {
    scratch.append(line, done, hit - done);
    scratch += number;
    done = hit + label.size();
  }
  scratch.append(line, done);
  line.swap(scratch);
}

// FNV-1a, a byte at a time, so that one pass over a word hashes each of its
// beginnings on the way.
constexpr std::uint32_t HASH_SEED = 0x811c9dc5u;
std::uint32_t HashStep(std::uint32_t hash, char byte) { return (hash ^ static_cast<std::uint8_t>(byte)) * 0x01000193u; }
std::uint32_t Hash(std::string_view text) {
  std::uint32_t hash = HASH_SEED;
  for (char byte : text) hash = HashStep(hash, byte);
  return hash;
}

// Where the next word starts at or after `pos`. Wide layouts pad with runs
// of spaces, passed over eight at a time.
std::size_t SkipDelimiters(std::string_view text, std::size_t pos) {
  for (;;) {
    pos = SkipSpaces(text, pos);
    if (pos == text.size() || !IsDelimiter(text[pos])) return pos;
    ++pos;
  }
}

// Eight bytes with the first one lowest, whatever the machine's byte order.
std::uint64_t LoadLittleEndian(const char* bytes) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    for (std::size_t i = sizeof word; i-- > 0;) word = word << 8 | static_cast<std::uint8_t>(bytes[i]);
  }
  return word;
}

// Where the word at `pos` ends: at the next delimiter, or the text's end.
// Eight bytes are tested at once: a byte equal to the delimiter leaves zero
// after the XOR, and subtracting one from each byte sets the top bit of the
// lowest zero byte exactly (a borrow only runs on upward from a zero byte,
// so it can flag bytes above the first hit but never one below it).
std::size_t WordEnd(std::string_view text, std::size_t pos) {
  constexpr std::uint64_t ONES = 0x0101010101010101u;
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;
  for (; pos + sizeof(std::uint64_t) <= text.size(); pos += sizeof(std::uint64_t)) {
    const std::uint64_t word = LoadLittleEndian(text.data() + pos);
    const std::uint64_t spaces = word ^ (ONES * ' ');
    const std::uint64_t commas = word ^ (ONES * ',');
    const std::uint64_t hits = (((spaces - ONES) & ~spaces) | ((commas - ONES) & ~commas)) & HIGH_BITS;
    if (hits != 0) return pos + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
  }
  while (pos < text.size() && !IsDelimiter(text[pos])) ++pos;
  return pos;
}

std::string_view TrimRightWhite(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Where each line's first colon stands, npos when it has none. Found once
// for all lines; a line changed before its turn is searched again then.
class ColonPositions {
 public:
  explicit ColonPositions(const std::vector<std::string>& lines) : m_lines(lines), m_colons(lines.size()) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      m_colons[k] = FindLabelColon(lines[k]);
      m_count += m_colons[k] != NPOS;
    }
  }
  std::size_t Count() const { return m_count; }
  std::size_t At(std::size_t k) {
    if (m_colons[k] == CHANGED) m_colons[k] = FindLabelColon(m_lines[k]);
    return m_colons[k];
  }
  void Changed(std::size_t k) { m_colons[k] = CHANGED; }

 private:
  static constexpr std::size_t CHANGED = NPOS - 1;
  const std::vector<std::string>& m_lines;
  std::vector<std::size_t> m_colons;
  std::size_t m_count = 0;
};

// A multimap from a fixed set of hashes to line numbers, in flat arrays: one
// slot per declared hash (open addressing) with its own chain of lines, so a
// word standing in every line never lengthens the search for another one.
// Memory stays small on purpose: fresh pages cost more here than the search.
class HashedLines {
 public:
  // Room for `hashes` and, before the entries grow, for two a line: a label
  // program has a label and a reference on most lines.
  HashedLines(std::size_t hashes, std::size_t lines) {
    std::size_t size = 16;
    while (size < hashes * 2) size *= 2;
    m_slots.resize(size);
    m_mask = size - 1;
    m_entries.reserve(2 * lines);
  }
  void Declare(std::uint32_t hash) {
    Slot& slot = FindSlot(hash);
    slot.hash = hash;
    if (slot.chain == UNUSED) slot.chain = EMPTY;
  }
  // Adds the line under `hash` when the hash was declared.
  void Add(std::uint32_t hash, std::uint32_t line) {
    Slot& slot = FindSlot(hash);
    if (slot.chain == UNUSED) return;
    m_entries.push_back({line, slot.chain});
    slot.chain = static_cast<std::uint32_t>(m_entries.size() - 1 + FIRST_ENTRY);
  }
  // The lines added under `hash`, to be walked by ForEach; none when the
  // hash was not declared.
  struct Lines {
    std::uint32_t chain;
    bool declared() const { return chain != UNUSED; }
  };
  Lines Find(std::uint32_t hash) const { return {FindSlot(hash).chain}; }
  // Calls `found(line)` for every line of `lines`.
  template <typename Found>
  void ForEach(Lines lines, Found found) const {
    for (std::uint32_t i = lines.chain; i >= FIRST_ENTRY; i = m_entries[i - FIRST_ENTRY].next) {
      found(m_entries[i - FIRST_ENTRY].line);
    }
  }

  // A chain value: unused slot, declared without lines, or entry index + 2.
  static constexpr std::uint32_t UNUSED = 0;

 private:
  static constexpr std::uint32_t EMPTY = 1;
  static constexpr std::uint32_t FIRST_ENTRY = 2;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t chain = UNUSED;
  };
  struct Entry {
    std::uint32_t line;
    std::uint32_t next;
  };

  // The slot holding `hash`, or the unused one where it would go.
  template <typename Self>
  static auto& FindSlotIn(Self& self, std::uint32_t hash) {
    // Fibonacci hashing: the product's top bits mix every bit of the hash.
    std::size_t i = ((hash * 0x9E3779B1ull) >> 16) & self.m_mask;
    while (self.m_slots[i].chain != UNUSED && self.m_slots[i].hash != hash) i = (i + 1) & self.m_mask;
    return self.m_slots[i];
  }
  Slot& FindSlot(std::uint32_t hash) { return FindSlotIn(*this, hash); }
  const Slot& FindSlot(std::uint32_t hash) const { return FindSlotIn(*this, hash); }

  std::vector<Slot> m_slots;
  std::vector<Entry> m_entries;
  std::size_t m_mask = 0;
};

// The words of a line are its byte runs between spaces and commas. A line
// can only change for a label whose first occurrence starts a word (at the
// line's start or after a delimiter), and that word then begins with the
// label's head (its text up to its first delimiter): it is the head itself,
// or, when the line ends with the label, may go on past it. So the lines
// worth a search are those with a word that begins with the head. Looking
// those up in an index costs a label one probe instead of a pass over the
// program.
//
// The index knows the labels the lines define before any is settled, and
// keeps only the beginnings of words that match one of their heads (by hash
// and length; a collision only adds a line that the exact search then leaves
// alone). A line that changes is indexed anew without taking out what it
// held before, which also only adds lines. A label whose head differs from
// all of them when its turn comes (an earlier label was replaced inside it)
// is searched in every line.
class LabelIndex {
 public:
  LabelIndex(const std::vector<std::string>& lines, ColonPositions& colons)
      : m_lines(lines), m_visited(lines.size(), 0), m_table(colons.Count(), lines.size()) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::size_t colon = colons.At(k);
      if (colon != NPOS) Declare(DefinedLabel(lines[k], colon));
    }
    for (std::size_t k = 0; k < lines.size(); ++k) Update(k);
  }

  // The line changed: index what it holds now.
  void Update(std::size_t k) {
    if (m_headLengths.empty()) return;
    const std::string_view line = m_lines[k];
    const auto number = static_cast<std::uint32_t>(k);
    for (std::size_t i = SkipDelimiters(line, 0); i < line.size(); i = SkipDelimiters(line, i)) {
      const std::size_t start = i;
      i = WordEnd(line, i);
      AddBeginnings(line.substr(start, i - start), number);
    }
  }

  // The lines that `label` might change, each once, in no order. `stamp`
  // tells this label from the ones before (never 0).
  const std::vector<std::size_t>& Candidates(std::string_view label, std::uint32_t stamp) {
    m_candidates.clear();
    const std::size_t headLength = LabelHeadLength(label);
    const HashedLines::Lines lines = IsLabelHeadLength(headLength) ? m_table.Find(Hash(label.substr(0, headLength))) : NOT_INDEXED;
    if (!lines.declared()) {
      for (std::size_t k = 0; k < m_lines.size(); ++k) m_candidates.push_back(k);
      return m_candidates;
    }
    m_table.ForEach(lines, [&](std::uint32_t line) {
      if (m_visited[line] == stamp) return;
      m_visited[line] = stamp;
      m_candidates.push_back(line);
    });
    return m_candidates;
  }

 private:
  static constexpr HashedLines::Lines NOT_INDEXED{HashedLines::UNUSED};

  bool IsLabelHeadLength(std::size_t length) const {
    return std::binary_search(m_headLengths.begin(), m_headLengths.end(), length);
  }

  void Declare(std::string_view label) {
    const std::size_t headLength = LabelHeadLength(label);
    if (headLength == 0) return;
    const auto at = std::lower_bound(m_headLengths.begin(), m_headLengths.end(), headLength);
    if (at == m_headLengths.end() || *at != headLength) m_headLengths.insert(at, headLength);
    m_table.Declare(Hash(label.substr(0, headLength)));
  }

  // Adds the line under the hash of each beginning of `word` as long as a head.
  void AddBeginnings(std::string_view word, std::uint32_t line) {
    std::uint32_t hash = HASH_SEED;
    std::size_t hashed = 0;
    for (std::size_t length : m_headLengths) {
      if (length > word.size()) return;
      for (; hashed < length; ++hashed) hash = HashStep(hash, word[hashed]);
      m_table.Add(hash, line);
    }
  }

  const std::vector<std::string>& m_lines;
  std::vector<std::uint32_t> m_visited;  // the stamp of the last label that collected the line
  std::vector<std::size_t> m_candidates;
  std::vector<std::size_t> m_headLengths;  // the lengths of the declared heads, ascending, each once
  HashedLines m_table;
};

std::string_view TrimLeftWhite(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

bool IsLabelDelimiter(char c) { return c == ' ' || c == ','; }

std::size_t FindLabelColon(std::string_view line) {
  std::size_t known = 0;
  return FindWhole(line, ":", 0, known);
}

std::string_view DefinedLabel(std::string_view line, std::size_t colon) { return TrimRightWhite(line.substr(0, colon)); }

std::size_t LabelDefinitionEnd(std::string_view line, std::size_t colon) {
  return line.size() - TrimLeftWhite(line.substr(colon + 1)).size();
}

std::size_t LabelHeadLength(std::string_view label) {
  std::size_t length = 0;
  while (length < label.size() && !IsDelimiter(label[length])) ++length;
  return length;
}

bool SubstituteLabel(std::string& line, std::string_view label, const std::string& number, std::string& scratch) {
  std::size_t known = 0;
  const std::size_t p = FindWhole(line, label, 0, known);
  if (p == NPOS || !RefersTo(line, label, p)) return false;
  ReplaceAll(line, label, p, number, scratch);
  return true;
}

std::string FormatLineNumber(int lineNumber) {
  // Written by hand: this runs once per label, and printf costs more than
  // the label's whole search.
  constexpr std::size_t WIDTH = 5;
  std::string text(WIDTH, ' ');
  std::size_t at = WIDTH;
  do {
    text[--at] = static_cast<char>('0' + lineNumber % 10);
    lineNumber /= 10;
  } while (lineNumber > 0 && at > 0);
  return text;
}

void SubstituteLabels(std::vector<std::string>& lines) {
  // Only a line with a colon defines a label; without one nothing changes,
  // and the program is not worth an index.
  ColonPositions colons(lines);
  if (colons.Count() == 0) return;
  LabelIndex index(lines, colons);
  std::string label;
  std::string scratch;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const std::size_t colon = colons.At(j);
    if (colon == NPOS) continue;
    label.assign(DefinedLabel(lines[j], colon));
    const std::size_t cut = LabelDefinitionEnd(lines[j], colon);
    const bool restEmpty = cut == lines[j].size();
    // Cut at a delimiter, the words left and the line's endings are ones the
    // index already holds.
    const bool keepsItsWords = restEmpty || IsDelimiter(lines[j][cut - 1]);
    lines[j].erase(0, cut);
    if (!keepsItsWords) index.Update(j);
    // A line that starts with ":" defines nothing; it only loses the colon.
    if (label.empty()) continue;
    const std::string number = FormatLineNumber(static_cast<int>(j + 1));
    // Each line is changed at most once per label, so the order of the
    // visits does not matter.
    for (std::size_t k : index.Candidates(label, static_cast<std::uint32_t>(j + 1))) {
      if (!SubstituteLabel(lines[k], label, number, scratch)) continue;
      index.Update(k);
      colons.Changed(k);
    }
  }
}

}  // namespace velkor

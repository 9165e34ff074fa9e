#include "compiler/Labels.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "common/Gbk.h"
#include "compiler/LineScanner.h"

namespace velkor {

namespace {

constexpr std::size_t NPOS = std::string_view::npos;

// Finds `needle` on a character boundary at or after `from`. `boundary` is a
// character boundary not after `from` and moves forward with the search, so a
// whole line costs one walk however many hits a trail byte produces.
std::size_t FindWhole(std::string_view text, std::string_view needle, std::size_t from, std::size_t& boundary) {
  for (std::size_t hit = text.find(needle, from); hit != NPOS; hit = text.find(needle, hit + 1)) {
    while (boundary < hit) boundary += GbkCharLength(text, boundary);
    if (boundary == hit) return hit;
  }
  return NPOS;
}

bool IsDelimiter(char c) { return c == ' ' || c == ','; }

// Only the first occurrence decides whether a line refers to the label.
bool RefersTo(std::string_view line, std::string_view label, std::size_t p) {
  const std::size_t length = label.size();
  if (p == 0) return line.size() == length || IsDelimiter(line[length]);
  if (!IsDelimiter(line[p - 1])) return false;
  return line.ends_with(label) || IsDelimiter(line[p + length]);
}

void ReplaceAll(std::string& line, std::string_view label, std::size_t firstHit, const std::string& number) {
  std::string replaced(line, 0, firstHit);
  std::size_t boundary = firstHit;
  std::size_t done = firstHit;
  for (std::size_t hit = firstHit; hit != NPOS; hit = FindWhole(line, label, done, boundary)) {
    replaced.append(line, done, hit - done);
    replaced += number;
    done = hit + label.size();
  }
  replaced.append(line, done);
  line = std::move(replaced);
}

// Each label is looked for in every line, so most searches find nothing. A
// line's set of adjacent byte pairs, hashed into 64 bits, rules most of them
// out with one AND: a line lacking a pair of the label cannot hold it.
using PairSignature = std::uint64_t;

PairSignature SignatureOf(std::string_view text) {
  PairSignature signature = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const std::uint32_t pair = static_cast<std::uint8_t>(text[i - 1]) * 0x100u + static_cast<std::uint8_t>(text[i]);
    signature |= PairSignature{1} << ((pair * 0x9E3779B1u) >> 26);
  }
  return signature;
}

void Substitute(std::vector<std::string>& lines, std::vector<PairSignature>& signatures, std::string_view label,
                const std::string& number) {
  const PairSignature wanted = SignatureOf(label);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if ((signatures[k] & wanted) != wanted) continue;
    std::string& line = lines[k];
    std::size_t boundary = 0;
    const std::size_t p = FindWhole(line, label, 0, boundary);
    if (p == NPOS || !RefersTo(line, label, p)) continue;
    ReplaceAll(line, label, p, number);
    signatures[k] = SignatureOf(line);
  }
}

std::string_view TrimRightWhite(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeftWhite(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

std::string FormatLineNumber(int lineNumber) {
  char text[16];
  std::snprintf(text, sizeof text, "%5d", lineNumber);
  return text;
}

void SubstituteLabels(std::vector<std::string>& lines) {
  std::vector<PairSignature> signatures;
  signatures.reserve(lines.size());
  for (const std::string& line : lines) signatures.push_back(SignatureOf(line));
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const std::size_t colon = GbkFind(lines[j], ":");
    if (colon == NPOS) continue;
    const std::string label(TrimRightWhite(std::string_view(lines[j]).substr(0, colon)));
    lines[j] = std::string(TrimLeftWhite(std::string_view(lines[j]).substr(colon + 1)));
    signatures[j] = SignatureOf(lines[j]);
    // A line that starts with ":" defines nothing; it only loses the colon.
    if (label.empty()) continue;
    Substitute(lines, signatures, label, FormatLineNumber(static_cast<int>(j + 1)));
  }
}

}  // namespace velkor

/*
 * Prepares source lines and turns labels into line numbers by plain, repeated scans. PrepareLine
 * works on one line alone; SubstituteLabels needs the whole list, because a label may be used
 * before or after the line that defines it. Both step through text with CharLength, so the second
 * byte of a two-byte character is never taken for a letter, a comment mark or the start of a
 * match.
 */
#include "ReferencePasses.h"

#include <cstdio>
#include <utility>

namespace velkor::reference {

namespace {

constexpr std::size_t NPOS = std::string_view::npos;

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// A lead byte in the last position counts as one byte, so a result of 2 means that text[pos + 1]
// exists.
std::size_t CharLength(std::string_view text, std::size_t pos) {
  if (pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos]))) return 2;
  return 1;
}

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Finds `needle` on a character boundary at or after `from`, stepping every
// character from the start of the text.
std::size_t FindOnBoundary(std::string_view text, std::string_view needle, std::size_t from) {
  std::size_t i = 0;
  while (i < from && i < text.size()) i += CharLength(text, i);
  for (std::size_t hit = text.find(needle, i); hit != NPOS; hit = text.find(needle, i)) {
    while (i < hit) i += CharLength(text, i);
    if (i == hit) return hit;
  }
  return NPOS;
}

// The order is the priority of the marks in FindComment, and NO_MARK, being last, is also their
// number.
enum Mark { APOSTROPHE, SEMICOLON, FULLWIDTH_SEMICOLON, LEFT_QUOTE, RIGHT_QUOTE, NO_MARK };

Mark MarkAt(std::string_view text, std::size_t pos, std::size_t length) {
  const unsigned char first = static_cast<unsigned char>(text[pos]);
  if (length == 1) return first == '\'' ? APOSTROPHE : first == ';' ? SEMICOLON : NO_MARK;
  const unsigned char trail = static_cast<unsigned char>(text[pos + 1]);
  if (first == 0xA3 && trail == 0xBB) return FULLWIDTH_SEMICOLON;
  if (first == 0xA1 && trail == 0xAE) return LEFT_QUOTE;
  if (first == 0xA1 && trail == 0xAF) return RIGHT_QUOTE;
  return NO_MARK;
}

// The highest kind of mark wins, not the leftmost: in "A;B'C" the apostrophe at 3 is returned, so
// the semicolon at 1 stays in the line.
std::size_t FindComment(std::string_view text) {
  std::size_t first[NO_MARK];
  for (std::size_t& pos : first) pos = NPOS;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharLength(text, i);
    const Mark mark = MarkAt(text, i, length);
    if (mark != NO_MARK && first[mark] == NPOS) first[mark] = i;
    i += length;
  }
  for (std::size_t pos : first) {
    if (pos != NPOS) return pos;
  }
  return NPOS;
}

bool IsDelimiter(char c) { return c == ' ' || c == ','; }

bool RefersTo(std::string_view line, std::string_view label, std::size_t p) {
  const std::size_t length = label.size();
  if (p == 0) return line.size() == length || IsDelimiter(line[length]);
  if (!IsDelimiter(line[p - 1])) return false;
  // A label that ends the line has no character after it; testing ends_with first keeps the index
  // inside the text.
  return line.ends_with(label) || IsDelimiter(line[p + length]);
}

std::string ReplaceAll(std::string_view line, std::string_view label, const std::string& number) {
  std::string replaced;
  std::size_t done = 0;
  // The search goes on in the old line behind the last hit, so inserted digits are never matched
  // themselves.
  for (std::size_t hit = FindOnBoundary(line, label, 0); hit != NPOS; hit = FindOnBoundary(line, label, done)) {
    replaced.append(line, done, hit - done);
    replaced += number;
    done = hit + label.size();
  }
  replaced.append(line, done);
  return replaced;
}

std::string FormatLineNumber(std::size_t lineNumber) {
  char text[32];
  std::snprintf(text, sizeof text, "%5zu", lineNumber);
  return text;
}

}  // namespace

std::string PrepareLine(std::string_view sourceLine) {
  std::string line(sourceLine);
  for (std::size_t i = 0; i < line.size(); i += CharLength(line, i)) {
    if (line[i] >= 'a' && line[i] <= 'z') line[i] = static_cast<char>(line[i] - 'a' + 'A');
  }
  std::size_t begin = 0;
  while (begin < line.size() && IsWhiteSpace(line[begin])) ++begin;
  line.erase(0, begin);
  // The comment goes before the trailing blanks do, since cutting it exposes the blanks in front
  // of it.
  const std::size_t comment = FindComment(line);
  if (comment != NPOS) line.erase(comment);
  while (!line.empty() && IsWhiteSpace(line.back())) line.pop_back();
  return line;
}

void SubstituteLabels(std::vector<std::string>& lines) {
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const std::size_t colon = FindOnBoundary(lines[j], ":", 0);
    if (colon == NPOS) continue;
    // A copy, because the line is cut below while the label is still needed for the pass over all
    // lines.
    std::string label = lines[j].substr(0, colon);
    while (!label.empty() && IsWhiteSpace(label.back())) label.pop_back();
    std::size_t rest = colon + 1;
    while (rest < lines[j].size() && IsWhiteSpace(lines[j][rest])) ++rest;
    lines[j].erase(0, rest);
    if (label.empty()) continue;
    const std::string number = FormatLineNumber(j + 1);
    for (std::string& line : lines) {
      const std::size_t p = FindOnBoundary(line, label, 0);
      // The first hit alone decides; if it qualifies, ReplaceAll changes every hit in the line.
      if (p != NPOS && RefersTo(line, label, p)) line = ReplaceAll(line, label, number);
    }
  }
}

}  // namespace velkor::reference

#pragma once
// Register file texts for the tests, written out the long way so they do not
// borrow the code under test.

#include <cstdio>
#include <functional>
#include <string>

#include "files/RegisterFile.h"

namespace velkor::test {

inline const std::string CRLF = "\r\n";

inline std::string HeaderLine() { return "This is Par.dat for VKR200S. By QEN." + CRLF; }

inline std::string RegisterNumberText(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", number % 10000);
  return digits;
}

inline std::string Prefix(int number) { return "[S" + RegisterNumberText(number) + "] = "; }

inline std::string RegisterLine(int number, const std::string& value, const std::string& lineEnd = CRLF) {
  return Prefix(number) + value + lineEnd;
}

// Lines for registers first .. last (inclusive) with the value valueOf(k).
inline std::string RegisterLines(int first, int last, const std::function<std::string(int)>& valueOf,
                                 const std::string& lineEnd = CRLF) {
  std::string text;
  for (int k = first; k <= last; ++k) text += RegisterLine(k, valueOf(k), lineEnd);
  return text;
}

inline std::string Zero(int) { return "0"; }
inline std::string Named(int k) { return "val" + std::to_string(k); }

// A full register file, registers 0 .. 4095 holding "val<k>"; about 78 KB,
// so a save moves more than one write buffer.
inline std::string FullFile() { return HeaderLine() + RegisterLines(0, 4095, Named); }

inline RegisterPage PageOf(const std::function<std::string(int)>& valueOf) {
  RegisterPage page;
  for (int i = 0; i < REGISTERS_PER_PAGE; ++i) page[i] = valueOf(i);
  return page;
}

inline int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

}  // namespace velkor::test

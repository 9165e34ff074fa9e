#pragma once
// Builds the 64 x 128 one-bit BMP files the screen download takes, pixel by
// pixel, with colour index 0 black and 1 white.

#include <cstdint>
#include <functional>
#include <string>

namespace velkor::test {

// `isBlack(x, y)` with y counted from the top. The file is 1086 bytes.
inline std::string MakeScreenBitmap(const std::function<bool(int x, int y)>& isBlack) {
  std::string file(1086, '\0');
  auto put16 = [&](int at, unsigned v) {
    file[at] = static_cast<char>(v & 0xFF);
    file[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](int at, unsigned v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, 1086);
  put32(10, 62);   // pixel data offset
  put32(14, 40);   // info header size
  put32(18, 64);   // width
  put32(22, 128);  // height, bottom-up
  put16(26, 1);    // planes
  put16(28, 1);    // bits per pixel
  put32(34, 1024);
  put32(54, 0x000000);  // index 0: black
  put32(58, 0xFFFFFF);  // index 1: white
  for (int y = 0; y < 128; ++y) {
    int fileRow = 127 - y;
    for (int x = 0; x < 64; ++x) {
      if (!isBlack(x, y)) file[62 + fileRow * 8 + x / 8] = static_cast<char>(file[62 + fileRow * 8 + x / 8] | (0x80 >> (x % 8)));
    }
  }
  return file;
}

}  // namespace velkor::test

#pragma once
// The bytes on the line to the VKR200S, shared by the PC side (link/) and the
// simulated controller (sim/). Every answer of the controller is one byte.

#include <cstdint>

namespace velkor::wire {

constexpr std::uint8_t CONNECT = 0x01;     // PC: connect request; controller: accepted
constexpr std::uint8_t DISCONNECT = 0x88;  // PC only; no answer
constexpr std::uint8_t REPEAT = 0x5A;      // controller: send the last packet again

constexpr int PACKET_BODY_SIZE = 16;

// Each download: a start byte, an opening packet (number/page/header), data
// packets, and an end byte. The controller echoes the start byte, answers the
// opening packet with its command byte and each data packet with the data
// command byte.
struct Download {
  std::uint8_t start;
  std::uint8_t opening;
  std::uint8_t data;
  std::uint8_t end;
};

constexpr Download PROGRAM{0x02, 0x12, 0x03, 0x04};
constexpr Download PARAMS{0x05, 0x15, 0x06, 0x07};
constexpr Download SCREEN{0x08, 0x18, 0x09, 0x0A};

// The parameter download ends its packets with a constant instead of a check
// byte: 0x55 in answer to the controller, 0x00 on its own timed repeat.
constexpr std::uint8_t PARAMS_TRAILER = 0x55;
constexpr std::uint8_t PARAMS_TIMED_REPEAT_TRAILER = 0x00;

// XOR of the body bytes, starting from 0: the check byte of program and
// screen packets.
inline std::uint8_t XorCheck(const std::uint8_t* body, int length = PACKET_BODY_SIZE) {
  std::uint8_t x = 0;
  for (int i = 0; i < length; ++i) x = static_cast<std::uint8_t>(x ^ body[i]);
  return x;
}

}  // namespace velkor::wire

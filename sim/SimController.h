#pragma once
// CSimController: the VKR200S as the PC sees it over the line, fed one byte at
// a time. It answers the connect byte, ignores the disconnect byte, and takes
// the three downloads packet by packet, checking every trailer; what a
// download delivered goes to a store when its end byte arrives. It knows
// nothing of time or of the line: delays and pacing belong to whoever moves
// the bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/Protocol.h"

namespace velkor::sim {

using Bytes = std::vector<std::uint8_t>;

// Sent ahead of an answer by --stray-byte: none of the answers the PC waits
// for, and not the repeat request, so the PC must drop it.
constexpr std::uint8_t STRAY_BYTE = 0xE7;

struct SimOptions {
  int repeatEvery = 0;    // > 0: ask for a repeat of every Nth data packet of a download
  long silentAfter = -1;  // >= 0: answer that many requests, then nothing
  bool strayByte = false; // put STRAY_BYTE ahead of every answer
  long extraRepeatAfter = -1;  // >= 0: a 0x5A right behind that answer (0 the first)
};

// Where a finished download goes. Bodies are the 16-byte packet bodies as
// received, in order, repeats left out.
class ISimStore {
 public:
  virtual ~ISimStore() = default;
  virtual void StoreProgram(int number, const Bytes& body) = 0;
  virtual void StoreParams(int page, const Bytes& body) = 0;
  virtual void StoreScreen(const Bytes& header, const Bytes& data) = 0;
};

class CSimController {
 public:
  // `store` may be null (nothing is kept); it must outlive this object.
  CSimController(const SimOptions& options, ISimStore* store) : m_options(options), m_store(store) {}

  // One byte from the PC; the bytes to send back, in order (often none).
  Bytes Receive(std::uint8_t byte);

  // Drops a packet cut short (the PC went quiet in the middle of one), so
  // the next byte is read as the start of something new.
  void DropPartialPacket() { m_packet.clear(); }
  bool InPacket() const { return !m_packet.empty(); }

  // Requests answered so far (connect bytes, start bytes and packets).
  long Answered() const { return m_answered; }

 private:
  Bytes OnCommandByte(std::uint8_t byte);
  Bytes OnPacket();
  Bytes OnOpening(const Bytes& body, std::uint8_t trailer);
  Bytes OnData(const Bytes& body, std::uint8_t trailer);
  void FinishDownload();
  bool TrailerValid(std::uint8_t command, const Bytes& body, std::uint8_t trailer) const;
  bool IsTimedRepeat(std::uint8_t trailer) const;
  Bytes Answer(std::uint8_t byte);

  SimOptions m_options;
  ISimStore* m_store;

  const wire::Download* m_download = nullptr;  // the download under way
  bool m_haveOpening = false;
  Bytes m_opening;                 // the accepted opening body
  Bytes m_data;                    // accepted data bodies, concatenated
  int m_dataPackets = 0;           // data packets of this download received first time
  bool m_awaitingRepeat = false;   // asked for a repeat with --repeat-every
  Bytes m_packet;                  // the packet being received, command byte first
  long m_answered = 0;
};

}  // namespace velkor::sim

#pragma once
// A serial device for unit tests: records every byte written and hands out
// bytes that the test queues as the controller's answers.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/SerialDevice.h"

namespace velkor::test {

struct ScriptedLine {
  bool open = false;
  bool failOpen = false;              // the next Open fails
  std::string failReason = "No such file or directory";
  std::string openedPath;
  int openedBaud = 0;
  int openCount = 0;
  int closeCount = 0;
  std::vector<std::uint8_t> written;  // every byte written, in order
  std::deque<std::uint8_t> incoming;  // answers waiting to be read
  bool hungUp = false;                // the far end is gone once `incoming` is read

  void Answer(std::initializer_list<std::uint8_t> bytes) { incoming.insert(incoming.end(), bytes); }
  // The bytes written since the last call, and forget them.
  std::vector<std::uint8_t> TakeWritten();
};

// The device keeps its state in a ScriptedLine that the test owns, so the test
// can look at it after handing the device to a CSerialPort.
class ScriptedSerialDevice : public ISerialDevice {
 public:
  explicit ScriptedSerialDevice(ScriptedLine& line) : m_line(line) {}
  bool Open(const std::string& path, int baud, std::string* reason) override;
  void Close() override;
  bool WriteByte(std::uint8_t byte, int timeoutMs) override;
  int BytesWaiting() override;
  int Read(std::uint8_t* buffer, int maximum, int timeoutMs) override;
  bool HungUp() override { return m_line.hungUp && m_line.incoming.empty(); }

 private:
  ScriptedLine& m_line;
};

}  // namespace velkor::test

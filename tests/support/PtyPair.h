#pragma once
// A pseudo-terminal whose master end the test holds: what CSerialPort writes
// to the slave arrives here, and bytes written here are what it reads.

#include <cstdint>
#include <string>
#include <vector>

namespace velkor::test {

class PtyPair {
 public:
  PtyPair();  // check ok() before use
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return m_master >= 0; }
  const std::string& slavePath() const { return m_slavePath; }

  void Send(const std::vector<std::uint8_t>& bytes);
  // Bytes that reached the master within `timeoutMs`, stopping early once
  // `expected` have come.
  std::vector<std::uint8_t> Receive(std::size_t expected, int timeoutMs = 5000);
  // Closes the master: the slave sees a hang-up.
  void HangUp();

 private:
  int m_master = -1;
  std::string m_slavePath;
};

}  // namespace velkor::test

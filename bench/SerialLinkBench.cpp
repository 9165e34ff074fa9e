// The serial link's own costs: a packet written byte by byte over a real
// pseudo-terminal must fit many times into the downloads' 10 ms tick, and the
// handshake and the simulated controller must cost next to nothing per byte.

#include <benchmark/benchmark.h>

#include <memory>

#include "link/Connection.h"
#include "support/PtyPair.h"
#include "sim/SimController.h"
#include "support/ScriptedSerialDevice.h"

namespace {

using namespace velkor;

// One data packet (command, 16 bytes, check byte): 18 write calls.
void BM_PacketWriteOverPty(benchmark::State& state) {
  test::PtyPair pty;
  CSerialPort port;
  if (!pty.ok() || !port.Open(pty.slavePath(), 9600)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::uint8_t packet[18] = {0x03};
  for (auto _ : state) {
    benchmark::DoNotOptimize(port.Write(packet, 18));
    state.PauseTiming();
    pty.Receive(18, 1000);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * 18);
}
BENCHMARK(BM_PacketWriteOverPty);

// Connect, then ticks until the answer read at the first poll.
void BM_HandshakeOverScriptedLine(benchmark::State& state) {
  test::ScriptedLine line;
  CSerialPort port(std::make_unique<test::ScriptedSerialDevice>(line));
  struct : IMessageSink {
    void ShowMessage(const std::string&) override {}
  } sink;
  CControllerConnection connection(&port, sink);
  for (auto _ : state) {
    connection.Connect("/dev/ttyS0");
    line.Answer({0x01});
    connection.Tick();
    benchmark::DoNotOptimize(connection.m_bConnected);
    line.written.clear();
  }
}
BENCHMARK(BM_HandshakeOverScriptedLine);

// A whole screen download as the simulated controller receives it.
void BM_SimScreenDownload(benchmark::State& state) {
  std::vector<std::uint8_t> bytes{0x08, 0x18};
  bytes.insert(bytes.end(), 17, 0x00);
  for (int block = 0; block < 64; ++block) {
    std::uint8_t body[16];
    for (int i = 0; i < 16; ++i) body[i] = static_cast<std::uint8_t>(block * 16 + i);
    bytes.push_back(0x09);
    bytes.insert(bytes.end(), body, body + 16);
    bytes.push_back(wire::XorCheck(body));
  }
  bytes.push_back(0x0A);
  for (auto _ : state) {
    sim::CSimController controller(sim::SimOptions{}, nullptr);
    std::size_t answered = 0;
    for (std::uint8_t byte : bytes) answered += controller.Receive(byte).size();
    if (answered != 66) state.SkipWithError("the download was not answered in full");
    benchmark::DoNotOptimize(answered);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_SimScreenDownload);

}  // namespace

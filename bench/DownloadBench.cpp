// How close the downloads come to the line's limit against a simulated
// controller that moves bytes at the real rate of its baud setting.
//
// Each block is one stop-and-wait exchange: 18 bytes out (command, 16 body
// bytes, check byte) and one answer byte back, 11 bits a byte on the line
// (start, 8 data, odd parity, stop). At the controller's own timing the
// download reads at most one answer per tick (10 ms for a program, 50 ms for
// a screen), so no block can take less than that wire time rounded up to
// whole ticks: the floor the default run is compared with. The answer-paced
// run (velkor download --fast) is compared with the wire time itself, of the
// whole exchange from the start byte to the end byte.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <cmath>
#include <string>
#include <thread>

#include "compiler/Translate.h"
#include "link/Connection.h"
#include "link/ProgramDownload.h"
#include "link/ScreenDownload.h"
#include "link/TickLoop.h"
#include "support/BitmapMaker.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

constexpr int RECORDS = 200;
constexpr int BYTES_PER_BLOCK_EXCHANGE = 19;
// Start byte and its echo, the opening packet and its answer, the end byte.
constexpr int BYTES_OUTSIDE_BLOCKS = 2 + 19 + 1;
constexpr int BITS_PER_BYTE = 11;
constexpr int SIM_START_TIMEOUT_MS = 20000;

class QuietSinks : public IMessageSink, public IProgressSink, public ITransferHost {
 public:
  void ShowMessage(const std::string& text) override { last = text; }
  void SetRange(int) override {}
  void SetStep(int) override {}
  void Step() override {}
  void Close() override {}
  void HideDialog() override {}
  void ShowProgress() override {}
  void EndDialog(bool) override {}
  std::string last;
};

std::string SimPath() {
  char self[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "velkor-sim";
  std::string path(self, static_cast<std::size_t>(length));
  path = path.substr(0, path.rfind('/'));  // bench/
  return path.substr(0, path.rfind('/')) + "/sim/velkor-sim";
}

// velkor-sim pacing its line at `baud`; its device path, or empty.
std::string StartSim(int baud, const std::string& outPath, pid_t* pid) {
  std::string sim = SimPath();
  std::string baudText = std::to_string(baud);
  *pid = ::fork();
  if (*pid == 0) {
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0) ::_exit(127);
    ::dup2(out, 1);
    ::execl(sim.c_str(), sim.c_str(), "--pace", "--baud", baudText.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SIM_START_TIMEOUT_MS);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string out = test::FileExists(outPath) ? test::ReadFileBytes(outPath) : "";
    if (out.find('\n') != std::string::npos) return out.substr(0, out.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

double WireMs(int bytes, int baud) { return 1000.0 * bytes * BITS_PER_BYTE / baud; }

// Downloads `blocks` blocks made by `makeTransfer` to velkor-sim --pace at
// state.range(0) baud, answer-paced when state.range(1) is 1.
template <typename MakeTransfer>
void RunPacedDownloads(benchmark::State& state, int blocks, MakeTransfer makeTransfer) {
  const int baud = static_cast<int>(state.range(0));
  const bool fast = state.range(1) != 0;
  test::TempDir dir;
  pid_t sim = -1;
  std::string device = StartSim(baud, dir.File("sim-out"), &sim);
  QuietSinks sinks;
  CSerialPort port;
  port.m_nBaud = baud;
  CControllerConnection connection(&port, sinks);
  if (device.empty() || !ConnectAndWait(connection, device)) {
    state.SkipWithError("velkor-sim did not come up or did not answer the connect byte");
  } else {
    double totalMs = 0;
    int tickMs = 0;
    for (auto _ : state) {
      std::unique_ptr<CTransfer> transfer = makeTransfer(sinks);
      transfer->m_pSerial = &port;
      tickMs = transfer->TickPeriodMs();
      auto start = std::chrono::steady_clock::now();
      if (!transfer->Start()) {
        state.SkipWithError(sinks.last.c_str());
        break;
      }
      RunTransfer(*transfer, port, fast);
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (!transfer->Succeeded()) {
        state.SkipWithError("the download timed out");
        break;
      }
    }
    double wireBlockMs = WireMs(BYTES_PER_BLOCK_EXCHANGE, baud);
    double wireTotalMs = WireMs(blocks * BYTES_PER_BLOCK_EXCHANGE + BYTES_OUTSIDE_BLOCKS, baud);
    double measuredMs = totalMs / static_cast<double>(state.iterations());
    state.counters["blocks"] = blocks;
    state.counters["ms_per_block"] = measuredMs / blocks;
    state.counters["wire_ms_per_block"] = wireBlockMs;
    state.counters["vs_wire"] = measuredMs / wireTotalMs;
    if (!fast) state.counters["floor_ms_per_block"] = std::ceil(wireBlockMs / tickMs) * tickMs;
    connection.Disconnect();
  }
  if (sim > 0) {
    ::kill(sim, SIGTERM);
    ::waitpid(sim, nullptr, 0);
  }
}

void BM_ProgramDownloadPaced(benchmark::State& state) {
  test::TempDir dir;
  std::string objPath = dir.File("bench.qzo");
  std::string body;
  for (int i = 0; i < RECORDS; ++i) {
    body += std::string("\x06\x00\x00\x01", 4) + std::string(8, static_cast<char>(i)) + std::string(4, '\x7F');
  }
  body += std::string("\x02\x08", 2) + std::string(22, '\0');
  test::WriteFileBytes(objPath, g_strObjHeader + body);
  const int blocks = static_cast<int>((body.size() + 15) / 16);
  RunPacedDownloads(state, blocks, [&](QuietSinks& sinks) {
    auto download = std::make_unique<CProgramDownload>(sinks, sinks, sinks);
    download->m_strFilePath = objPath;
    return download;
  });
}

void BM_ScreenDownloadPaced(benchmark::State& state) {
  test::TempDir dir;
  ::setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
  std::string bmpPath = dir.File("bench.bmp");
  test::WriteFileBytes(bmpPath, test::MakeScreenBitmap([](int x, int y) { return (x * 3 + y) % 5 == 0; }));
  RunPacedDownloads(state, SCREEN_BLOCKS, [&](QuietSinks& sinks) {
    auto download = std::make_unique<CScreenDownload>(sinks, sinks, sinks);
    download->m_strFilePath = bmpPath;
    return download;
  });
}

// What `velkor download program` spends on a two-block program beyond the
// process start: the handshake, the transfer and the disconnect, against
// velkor-sim --pace at 9600 baud; answer-paced (--fast) when state.range(0)
// is 1. At the controller's timing the handshake's answer is read at the
// first 500 ms tick; answer-paced, it costs the two bytes' wire time. Both
// keep the transfer's listening time after the end byte (settle_ms).
void BM_ShortProgramDownloadWithHandshake(benchmark::State& state) {
  constexpr int BAUD = 9600;
  const bool fast = state.range(0) != 0;
  test::TempDir dir;
  const std::string objPath = dir.File("short.qzo");
  const std::string body = std::string(16, '\x06') + std::string("\x02\x08", 2) + std::string(22, '\0');
  test::WriteFileBytes(objPath, g_strObjHeader + body);
  const int blocks = static_cast<int>((body.size() + 15) / 16);
  pid_t sim = -1;
  const std::string device = StartSim(BAUD, dir.File("sim-out"), &sim);
  QuietSinks sinks;
  CSerialPort port;
  port.m_nBaud = BAUD;
  CControllerConnection connection(&port, sinks);
  double handshakeMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (device.empty() || !ConnectAndWait(connection, device, fast)) {
      state.SkipWithError("velkor-sim did not come up or did not answer the connect byte");
      break;
    }
    handshakeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    CProgramDownload download(sinks, sinks, sinks);
    download.m_strFilePath = objPath;
    download.m_pSerial = &port;
    if (!download.Start()) {
      state.SkipWithError(sinks.last.c_str());
      break;
    }
    RunTransfer(download, port, fast);
    connection.Disconnect();
    if (!download.Succeeded()) {
      state.SkipWithError("the download timed out");
      break;
    }
  }
  state.counters["handshake_ms"] = handshakeMs / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["wire_ms"] = WireMs(2 + blocks * BYTES_PER_BLOCK_EXCHANGE + BYTES_OUTSIDE_BLOCKS + 1, BAUD);
  state.counters["settle_ms"] = CTransfer::SETTLE_MS;
  if (sim > 0) {
    ::kill(sim, SIGTERM);
    ::waitpid(sim, nullptr, 0);
  }
}

// Arguments: baud, then 1 for the answer-paced run (--fast).
void PacedDownloadRuns(benchmark::internal::Benchmark* runs) {
  runs->ArgNames({"baud", "fast"});
  for (int baud : {9600, 19200}) {
    for (int fast : {0, 1}) runs->Args({baud, fast});
  }
  runs->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ProgramDownloadPaced)->Apply(PacedDownloadRuns);
BENCHMARK(BM_ScreenDownloadPaced)->Apply(PacedDownloadRuns);
BENCHMARK(BM_ShortProgramDownloadWithHandshake)
    ->ArgName("fast")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velkor

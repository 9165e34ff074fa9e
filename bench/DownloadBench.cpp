// How close the program download comes to the line's limit against a
// simulated controller that moves bytes at the real rate of its baud setting.
//
// Each block is one stop-and-wait exchange: 18 bytes out (command, 16 body
// bytes, check byte) and one answer byte back, 11 bits a byte on the line
// (start, 8 data, odd parity, stop). The download reads at most one answer per
// 10 ms tick, so no block can take less than that wire time rounded up to
// whole ticks: the floor each run is compared with.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <string>
#include <thread>

#include "compiler/Translate.h"
#include "link/Connection.h"
#include "link/ProgramDownload.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

constexpr int RECORDS = 200;
constexpr int BYTES_PER_BLOCK_EXCHANGE = 19;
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

void SleepUntil(const timespec& when) {
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
  }
}

// Calls tick() every periodMs on absolute deadlines while it returns true,
// as the command-line tool does.
template <typename Tick>
void RunTicks(int periodMs, Tick tick) {
  timespec next{};
  ::clock_gettime(CLOCK_MONOTONIC, &next);
  do {
    next.tv_nsec += static_cast<long>(periodMs) * 1000000L;
    if (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    SleepUntil(next);
  } while (tick());
}

bool Connect(CControllerConnection& connection, const std::string& device) {
  connection.Connect(device);
  if (!connection.m_pSerial->IsOpen()) return false;
  RunTicks(CControllerConnection::TICK_PERIOD_MS, [&]() {
    connection.Tick();
    return !connection.m_bConnected && connection.m_pSerial->m_nLinkState == LINK_WAIT_ANSWER;
  });
  return connection.m_bConnected;
}

void BM_ProgramDownloadPaced(benchmark::State& state) {
  const int baud = static_cast<int>(state.range(0));
  test::TempDir dir;
  std::string objPath = dir.File("bench.qzo");
  std::string body;
  for (int i = 0; i < RECORDS; ++i) {
    body += std::string("\x06\x00\x00\x01", 4) + std::string(8, static_cast<char>(i)) + std::string(4, '\x7F');
  }
  body += std::string("\x02\x08", 2) + std::string(22, '\0');
  test::WriteFileBytes(objPath, g_strObjHeader + body);
  const int blocks = static_cast<int>((body.size() + 15) / 16);

  pid_t sim = -1;
  std::string device = StartSim(baud, dir.File("sim-out"), &sim);
  QuietSinks sinks;
  CSerialPort port;
  port.m_nBaud = baud;
  CControllerConnection connection(&port, sinks);
  if (device.empty() || !Connect(connection, device)) {
    state.SkipWithError("velkor-sim did not come up or did not answer the connect byte");
  } else {
    double totalMs = 0;
    for (auto _ : state) {
      CProgramDownload download(sinks, sinks, sinks);
      download.m_pSerial = &port;
      download.m_strFilePath = objPath;
      auto start = std::chrono::steady_clock::now();
      if (!download.Start()) {
        state.SkipWithError(sinks.last.c_str());
        break;
      }
      RunTicks(CProgramDownload::TICK_PERIOD_MS, [&]() {
        download.Tick();
        return download.IsRunning();
      });
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (!download.Succeeded()) {
        state.SkipWithError("the download timed out");
        break;
      }
    }
    double wireMs = 1000.0 * BYTES_PER_BLOCK_EXCHANGE * BITS_PER_BYTE / baud;
    double floorMs = std::ceil(wireMs / CProgramDownload::TICK_PERIOD_MS) * CProgramDownload::TICK_PERIOD_MS;
    double perBlock = totalMs / static_cast<double>(state.iterations()) / blocks;
    state.counters["blocks"] = blocks;
    state.counters["ms_per_block"] = perBlock;
    state.counters["floor_ms_per_block"] = floorMs;
    state.counters["vs_floor"] = perBlock / floorMs;
    connection.Disconnect();
  }
  if (sim > 0) {
    ::kill(sim, SIGTERM);
    ::waitpid(sim, nullptr, 0);
  }
}

BENCHMARK(BM_ProgramDownloadPaced)
    ->Arg(9600)
    ->Arg(19200)
    ->UseRealTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velkor

// Start-up and large-file timings of the desktop program, under a display
// (run it with xvfb-run). Reports:
//   BM_StartToFirstIdle  new main frame with an empty document, without the
//                        start-up picture, up to the first idle event;
//   BM_OpenLargeFile     opening a program file of 1,048,575 bytes up to the
//                        next idle event;
// and the process's peak resident memory (peak_rss_mb) after each. The very
// first start of the process, with GTK's own initialisation, is printed
// before the benchmarks run.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include "bench/DesktopBench.h"
#include "editor/EditorText.h"
#include "support/TempDir.h"
#include "ui/CMainFrame.h"

namespace {

using Clock = std::chrono::steady_clock;

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

CMainFrame* StartProgram() {
  wxArrayString arguments;
  arguments.Add("-Embedding");
  TheApp().Start(arguments);
  return TheApp().GetMainFrame();
}

void CloseProgram(CMainFrame* frame) {
  frame->Destroy();
  wxTheApp->Yield(true);  // the frame goes at the next idle time
}

std::string LargeProgram(std::size_t size) {
  std::string line(78, 'A');
  line += "\r\n";
  std::string text;
  while (text.size() + line.size() <= size) text += line;
  text.append(size - text.size(), 'A');
  return text;
}

void BM_StartToFirstIdle(benchmark::State& state) {
  for (auto _ : state) {
    CMainFrame* frame = StartProgram();
    RunUntilIdle(frame);
    state.PauseTiming();
    CloseProgram(frame);
    state.ResumeTiming();
  }
  state.counters["peak_rss_mb"] = PeakRssMegabytes();
}
BENCHMARK(BM_StartToFirstIdle)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpenLargeFile(benchmark::State& state) {
  velkor::test::TempDir dir;
  const std::string path = dir.File("large.qzc");
  velkor::test::WriteFileBytes(path, LargeProgram(velkor::EDITOR_TEXT_LIMIT));
  CMainFrame* frame = StartProgram();
  RunUntilIdle(frame);
  for (auto _ : state) {
    if (!frame->OpenDocumentFile(wxString::FromUTF8(path))) state.SkipWithError("open failed");
    RunUntilIdle(frame);
  }
  state.counters["peak_rss_mb"] = PeakRssMegabytes();
  CloseProgram(frame);
}
BENCHMARK(BM_OpenLargeFile)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point processStart = Clock::now();
  velkor::test::TempDir config;
  if (!StartDesktopProgram(argc, argv, config.path())) return 1;
  CMainFrame* first = StartProgram();
  RunUntilIdle(first);
  const double firstMs = std::chrono::duration<double, std::milli>(Clock::now() - processStart).count();
  std::printf("first start in this process (GTK set-up included): %.1f ms, peak RSS %.1f MB\n", firstMs,
              PeakRssMegabytes());
  CloseProgram(first);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}

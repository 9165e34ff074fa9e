// The desktop program as the user meets it, started as a process under a
// display (run it with xvfb-run), beside a reference started the same way in
// the same iteration. Each iteration times both, in turns, from the moment
// the process starts until its window is mapped, carries its title and
// receives its first drawing (bench/DrawnWindowWatch.h), and reads each
// one's peak resident memory (VmHWM) then.
//   BM_StartToDrawnWindow  VelkorPC -Embedding (no start-up picture) beside
//                          bench/MinimalEditor: same frame, menus, toolbar,
//                          status bar and styled text control, nothing else;
//   BM_OpenLargeFileDrawn  VelkorPC FILE beside mousepad FILE, FILE being a
//                          program of 1,048,575 bytes (lines of 78 letters
//                          and CR LF), until the window titled with its name
//                          is drawn.
// The time reported is VelkorPC's; the counters carry the reference's time
// and memory and the ratios (VelkorPC / reference). mousepad and xdotool
// come with scripts/bench-deps.sh.

#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/DrawnWindowWatch.h"
#include "editor/EditorText.h"
#include "support/TempDir.h"

namespace {

constexpr double WINDOW_TIMEOUT_SECONDS = 30;
const char* const LARGE_FILE_NAME = "large.qzc";

struct Program {
  std::string path;
  std::vector<std::string> args;
  std::string titlePart;
};

// Where `name` is on PATH; empty when it is nowhere.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path == nullptr ? "/usr/bin" : path;
  std::size_t from = 0;
  while (from <= folders.size()) {
    std::size_t to = folders.find(':', from);
    if (to == std::string::npos) to = folders.size();
    const std::string candidate = folders.substr(from, to - from) + "/" + name;
    if (velkor::test::FileExists(candidate)) return candidate;
    from = to + 1;
  }
  return std::string();
}

std::string LargeProgramText() {
  const std::string line = std::string(78, 'A') + "\r\n";
  std::string text;
  while (text.size() + line.size() <= velkor::EDITOR_TEXT_LIMIT) text += line;
  return text.append(velkor::EDITOR_TEXT_LIMIT - text.size(), 'A');
}

// Runs the program and its reference in turns, one pair an iteration.
void ComparePair(benchmark::State& state, const Program& program, const Program& reference) {
  CDrawnWindowWatch watch;
  if (!watch.Ready()) {
    state.SkipWithError("no X display with the Damage extension (run under xvfb-run)");
    return;
  }
  velkor::test::TempDir logs;
  double referenceMs = 0, programRss = 0, referenceRss = 0, programMs = 0;
  bool referenceFirst = false;
  for (auto _ : state) {
    DrawnWindow programRun;
    DrawnWindow referenceRun;
    auto runProgram = [&] {
      programRun = watch.Run(program.path, program.args, program.titlePart, WINDOW_TIMEOUT_SECONDS,
                             logs.File("program.err"));
    };
    auto runReference = [&] {
      referenceRun = watch.Run(reference.path, reference.args, reference.titlePart, WINDOW_TIMEOUT_SECONDS,
                               logs.File("reference.err"));
    };
    // Turns about, so neither always runs on a warmer cache.
    if (referenceFirst) { runReference(); runProgram(); } else { runProgram(); runReference(); }
    referenceFirst = !referenceFirst;
    if (!programRun.shown || !referenceRun.shown) {
      state.SkipWithError(programRun.shown ? "the reference's window was not drawn" : "VelkorPC's window was not drawn");
      return;
    }
    state.SetIterationTime(programRun.milliseconds / 1000.0);
    programMs += programRun.milliseconds;
    referenceMs += referenceRun.milliseconds;
    programRss += programRun.peakRssMegabytes;
    referenceRss += referenceRun.peakRssMegabytes;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["reference_ms"] = referenceMs / runs;
  state.counters["time_ratio"] = programMs / referenceMs;
  state.counters["peak_rss_mb"] = programRss / runs;
  state.counters["reference_rss_mb"] = referenceRss / runs;
  state.counters["rss_ratio"] = programRss / referenceRss;
}

void BM_StartToDrawnWindow(benchmark::State& state) {
  ComparePair(state, {VELKORPC_PATH, {"-Embedding"}, "VelkorPC"}, {MINIMAL_EDITOR_PATH, {}, "MinimalEditor"});
}
// One run of many pairs rather than repetitions: the ratios are taken over
// every pair, and Google Benchmark 1.7's statistics over repetitions of a
// fixed iteration count abort now and then on these manual-time runs.
BENCHMARK(BM_StartToDrawnWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_OpenLargeFileDrawn(benchmark::State& state) {
  const std::string mousepad = OnPath("mousepad");
  if (mousepad.empty()) {
    state.SkipWithError("mousepad is not installed: bash scripts/bench-deps.sh");
    return;
  }
  velkor::test::TempDir dir;
  const std::string file = dir.File(LARGE_FILE_NAME);
  velkor::test::WriteFileBytes(file, LargeProgramText());
  ComparePair(state, {VELKORPC_PATH, {file}, LARGE_FILE_NAME}, {mousepad, {file}, LARGE_FILE_NAME});
}
BENCHMARK(BM_OpenLargeFileDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // Neither program reads or writes the user's own settings.
  velkor::test::TempDir home;
  ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

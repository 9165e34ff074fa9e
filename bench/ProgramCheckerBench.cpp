// The editor's line checks on the largest program the compiler takes: what
// one keystroke costs, and what a change that moves labels costs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/ProgramChecker.h"
#include "compiler/Translate.h"

namespace {

constexpr int LINES = velkor::MAX_PROGRAM_LINES - 1;
constexpr int EDITED_LINE = LINES / 2;

std::string LabelLine(int line, const char* prefix, int target) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%04d: JB L%04d,I3", prefix, line, target);
  return text;
}

// Nine lines in ten define a label and jump to another; the labels have one
// width, so none begins another. The last line is END.
std::vector<std::string> LabelProgram() {
  std::vector<std::string> lines;
  for (int i = 0; i < LINES - 1; ++i) {
    lines.push_back(i % 10 == 9 ? "MOV M1,5" : LabelLine(i, "L", (i * 7) % (LINES - 1) / 10 * 10));
  }
  lines.push_back("END");
  return lines;
}

velkor::CProgramChecker LoadedChecker() {
  velkor::CProgramChecker checker;
  checker.ReplaceLines(0, 0, LabelProgram());
  checker.TakeChangedLines();
  return checker;
}

// Typing in a line that defines a label and refers to another: the line
// changes, its label stays.
void BM_CheckerOneLineEdited(benchmark::State& state) {
  velkor::CProgramChecker checker = LoadedChecker();
  const std::vector<std::string> edits[] = {{LabelLine(EDITED_LINE, "L", 10)}, {LabelLine(EDITED_LINE, "L", 20)}};
  int turn = 0;
  for (auto _ : state) {
    checker.ReplaceLines(EDITED_LINE, 1, edits[turn ^= 1]);
    benchmark::DoNotOptimize(checker.TakeChangedLines());
  }
}
BENCHMARK(BM_CheckerOneLineEdited)->Unit(benchmark::kMicrosecond);

// A label renamed where it is defined: every line is read again.
void BM_CheckerLabelRenamed(benchmark::State& state) {
  velkor::CProgramChecker checker = LoadedChecker();
  const std::vector<std::string> edits[] = {{LabelLine(EDITED_LINE, "K", 10)}, {LabelLine(EDITED_LINE, "L", 10)}};
  int turn = 0;
  for (auto _ : state) {
    checker.ReplaceLines(EDITED_LINE, 1, edits[turn ^= 1]);
    benchmark::DoNotOptimize(checker.TakeChangedLines());
  }
}
BENCHMARK(BM_CheckerLabelRenamed)->Unit(benchmark::kMillisecond);

// A program line typed in at the top and taken out again: every label below
// moves, so the lines that refer to labels are read again.
void BM_CheckerProgramLineInserted(benchmark::State& state) {
  velkor::CProgramChecker checker = LoadedChecker();
  bool inserted = false;
  for (auto _ : state) {
    if (inserted) {
      checker.ReplaceLines(0, 1, {});
    } else {
      checker.ReplaceLines(0, 0, {"INC M1"});
    }
    inserted = !inserted;
    benchmark::DoNotOptimize(checker.TakeChangedLines());
  }
}
BENCHMARK(BM_CheckerProgramLineInserted)->Unit(benchmark::kMillisecond);

// A file opened: every line checked from nothing.
void BM_CheckerWholeProgramLoaded(benchmark::State& state) {
  const std::vector<std::string> lines = LabelProgram();
  for (auto _ : state) {
    velkor::CProgramChecker checker;
    checker.ReplaceLines(0, 0, lines);
    benchmark::DoNotOptimize(checker.TakeChangedLines());
  }
}
BENCHMARK(BM_CheckerWholeProgramLoaded)->Unit(benchmark::kMillisecond);

}  // namespace

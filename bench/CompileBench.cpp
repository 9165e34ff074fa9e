// The compile of the largest programs the editor can hold.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/Translate.h"
#include "support/TempDir.h"

namespace {

constexpr int LINES = velkor::MAX_PROGRAM_LINES;
constexpr std::size_t EDITOR_LIMIT = 1048575;

// Every line defines a label and jumps to another. The labels have one width:
// a label that begins another ("L11", "L118") would leave the longer line's
// references alone while its own definition still stands at the line start.
std::string LabelHeavyProgram() {
  std::string source;
  for (int i = 1; i <= LINES; ++i) {
    const int target = (i * 7) % LINES + 1;
    char line[32];
    std::snprintf(line, sizeof line, "L%04d: JMP L%04d\r\n", i, target);
    source += line;
  }
  return source;
}

// The editor's limit in long lines: each defines a label and jumps far away,
// with the operand pushed to the line's end by blanks the scanner trims off
// the field, so every byte stays in the line that labels are searched in.
std::string LongLineLabelProgram() {
  constexpr std::size_t LINE_BYTES = 511;
  std::string source;
  for (int i = 1; i < LINES; ++i) {
    const int target = (i + LINES / 2) % (LINES - 1) + 1;
    char head[16], tail[16];
    std::snprintf(head, sizeof head, "L%04d: JMP", i);
    std::snprintf(tail, sizeof tail, "L%04d\r\n", target);
    std::string line = head;
    line.append(LINE_BYTES - line.size() - std::strlen(tail), ' ');
    source += line + tail;
  }
  source += "END\r\n";
  return source;
}

// A megabyte of commentary around a short program, the editor's limit exactly.
std::string CommentHeavySource() {
  // GBK text in the comment, as the editor stores it ("电机" is B5 E7 BB FA).
  const std::string comment = "; \xB5\xE7\xBB\xFA: speed ramps and the reason for each delay of this step\r\n";
  const std::string code = "MOV M1,100 ' set the counter\r\n";
  constexpr int COMMENTS_PER_INSTRUCTION = 9;
  const std::size_t end = std::string("END\r\n").size();
  std::string source;
  for (int line = 0; source.size() + std::max(code.size(), comment.size()) + end <= EDITOR_LIMIT; ++line) {
    source += line % (COMMENTS_PER_INSTRUCTION + 1) == 0 ? code : comment;
  }
  source += "END\r\n";
  source.append(EDITOR_LIMIT - source.size(), ' ');
  return source;
}

void BM_CompileLabelHeavyProgram(benchmark::State& state) {
  velkor::test::TempDir dir;
  const std::string source = LabelHeavyProgram();
  const std::string target = dir.File("labels.qzo");
  for (auto _ : state) {
    const velkor::CompileOutcome outcome = velkor::CompileProgram(source, target);
    if (outcome.result != velkor::RESULT_OK) state.SkipWithError(outcome.message.c_str());
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_CompileLabelHeavyProgram)->Unit(benchmark::kMillisecond);

void BM_CompileLongLineLabelProgram(benchmark::State& state) {
  velkor::test::TempDir dir;
  const std::string source = LongLineLabelProgram();
  const std::string target = dir.File("long.qzo");
  for (auto _ : state) {
    const velkor::CompileOutcome outcome = velkor::CompileProgram(source, target);
    if (outcome.result != velkor::RESULT_END) state.SkipWithError(outcome.message.c_str());
    benchmark::DoNotOptimize(outcome);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_CompileLongLineLabelProgram)->Unit(benchmark::kMillisecond);

void BM_CompileCommentHeavySource(benchmark::State& state) {
  velkor::test::TempDir dir;
  const std::string source = CommentHeavySource();
  const std::string target = dir.File("comments.qzo");
  for (auto _ : state) {
    const velkor::CompileOutcome outcome = velkor::CompileProgram(source, target);
    if (outcome.result != velkor::RESULT_END) state.SkipWithError(outcome.message.c_str());
    benchmark::DoNotOptimize(outcome);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_CompileCommentHeavySource)->Unit(benchmark::kMillisecond);

// The floor for any compile: the object file of a program that is only
// "END", written beside the target, flushed to the disk and renamed.
void BM_CompileEndOnly(benchmark::State& state) {
  velkor::test::TempDir dir;
  const std::string source = "END\r\n";
  const std::string target = dir.File("end.qzo");
  for (auto _ : state) {
    const velkor::CompileOutcome outcome = velkor::CompileProgram(source, target);
    if (outcome.result != velkor::RESULT_END) state.SkipWithError(outcome.message.c_str());
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_CompileEndOnly)->Unit(benchmark::kMillisecond);

// The floor for any pass over the comment file: finding its line ends.
void BM_MemchrLineCountOfCommentSource(benchmark::State& state) {
  const std::string source = CommentHeavySource();
  for (auto _ : state) {
    std::size_t lines = 0;
    const char* end = source.data() + source.size();
    for (const char* p = source.data(); (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_MemchrLineCountOfCommentSource)->Unit(benchmark::kMillisecond);

}  // namespace

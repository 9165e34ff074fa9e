// The compile of the largest programs the editor can hold.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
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

}  // namespace

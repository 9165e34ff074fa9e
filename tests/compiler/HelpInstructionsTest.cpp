// velkor help instructions as a user runs it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/InstructionReference.h"
#include "support/ChildProcess.h"

namespace velkor {
namespace {

test::ProgramResult Velkor(const std::vector<std::string>& args) { return test::RunProgram(test::VelkorPath(), args); }

TEST(HelpInstructionsCommand, PrintsTheReferenceOrOneInstruction) {
  const test::ProgramResult all = Velkor({"help", "instructions"});
  EXPECT_EQ(all.exitCode, 0);
  EXPECT_EQ(all.out, InstructionReferenceText());
  EXPECT_EQ(all.err, "");

  const test::ProgramResult one = Velkor({"help", "instructions", "fmov"});
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_EQ(one.out, "FMOV（组 6，代码 0x20）\n  1. M/F 寄存器 0..3024\n  2. 浮点数，不检查范围\n");
}

TEST(HelpInstructionsCommand, RefusesWhatIsNoInstructionAndShowsItsUsage) {
  const test::ProgramResult help = Velkor({"help", "instructions", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage:\nvelkor help instructions [NAME] ", 0), 0u) << help.out;
  EXPECT_NE(Velkor({"--help"}).out.find("\nvelkor help instructions [NAME] "), std::string::npos);

  const struct {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{"help", "instructions", "MOVX"}, "velkor help instructions: no instruction 'MOVX'\n\nUsage:\n"},
      {{"help", "instructions", "MOV", "END"}, "velkor help instructions: one instruction name at most\n\nUsage:\n"},
      {{"help", "instructions", "--all"}, "velkor help instructions: unknown option '--all'\n\nUsage:\n"},
  };
  for (const auto& c : cases) {
    const test::ProgramResult run = Velkor(c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string(c.problem) + help.out.substr(std::string("Usage:\n").size())) << c.problem;
  }
}

}  // namespace
}  // namespace velkor

// What every velkor command shares, as a user meets it: --version, --help on
// every command and subcommand, unknown options named in one usage style,
// and --json where a command lists or reports.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/RegisterFormat.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace velkor::test {
namespace {

using Args = std::vector<std::string>;

// Runs the built programs as child processes and compares their exit status, output and error text
// with what a user should see. Tables of argument lists drive the help and refusal tests, every
// row in a process of its own. Expected usage after a refusal comes from another run with --help,
// so its wording is not copied here. Tests that need files make them in their own TempDir, and the
// ports test points the program there through its environment. FirstLine cuts at the first newline
// and gives back the whole text when there is none.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(CliConventionsTest, BothProgramsTellTheirVersion) {
  const ProgramResult velkor = RunProgram(VelkorPath(), {"--version"});
  EXPECT_EQ(velkor.exitCode, 0);
  // VELKOR_VERSION has to be a macro for a string literal: it is joined to its neighbours at
  // compile time, and the comparison takes in the final newline.
  EXPECT_EQ(velkor.out, "velkor " VELKOR_VERSION "\n");
  EXPECT_EQ(velkor.err, "");
  const ProgramResult sim = RunProgram(SimPath(), {"--version"});
  EXPECT_EQ(sim.exitCode, 0);
  EXPECT_EQ(sim.out, "velkor-sim " VELKOR_VERSION "\n");
  EXPECT_EQ(sim.err, "");
  // The spaces on both sides tie the match to an indented option entry.
  EXPECT_NE(RunProgram(SimPath(), {"--help"}).out.find("  --version "), std::string::npos);
}

TEST(CliConventionsTest, EveryCommandAndSubcommandAnswersHelpOnStdout) {
  // Help has to win over whatever else is on the line: commands lacking their arguments, complete
  // ones, and one that names a port. Subcommands answer with the usage of their whole command,
  // which is why "download screen" expects the same start as "download program".
  const struct {
    Args args;
    const char* usageStart;  // what follows "Usage:\n"
  } cases[] = {
      {{"compile"}, "velkor compile SRC"},
      {{"compile", "prog.qzc", "-o", "x.qzo"}, "velkor compile SRC"},
      {{"disasm"}, "velkor disasm OBJ"},
      {{"connect"}, "velkor connect --port PORT"},
      {{"download"}, "velkor download program"},
      {{"download", "program"}, "velkor download program"},
      {{"download", "params", "--port", "COM1"}, "velkor download program"},
      {{"download", "screen"}, "velkor download program"},
      {{"screen"}, "velkor screen convert"},
      {{"screen", "convert"}, "velkor screen convert"},
      {{"regs"}, "velkor regs new FILE"},
      {{"regs", "new"}, "velkor regs new FILE"},
      {{"regs", "get", "Par.dat"}, "velkor regs new FILE"},
      {{"regs", "set"}, "velkor regs new FILE"},
      {{"ports"}, "velkor ports [--json]"},
  };
  for (const auto& c : cases) {
    for (const char* help : {"--help", "-h"}) {
      // A copy, since the row serves twice, once for --help and once for -h.
      Args args = c.args;
      args.push_back(help);
      const ProgramResult run = RunProgram(VelkorPath(), args);
      EXPECT_EQ(run.exitCode, 0) << args[0] << " " << help;
      EXPECT_EQ(run.err, "");
      // With a start position of 0, rfind can only match at index 0, so this asks whether the
      // output begins with the usage; the same text further down gives npos and fails.
      EXPECT_EQ(run.out.rfind(std::string("Usage:\n") + c.usageStart, 0), 0u) << run.out;
    }
  }
  // The two ways of asking for help on a command must print the same text, whatever that text is.
  const ProgramResult helpTopic = RunProgram(VelkorPath(), {"help", "download"});
  EXPECT_EQ(helpTopic.exitCode, 0);
  EXPECT_EQ(helpTopic.out, RunProgram(VelkorPath(), {"download", "--help"}).out);

  const ProgramResult overview = RunProgram(VelkorPath(), {"--help"});
  EXPECT_EQ(overview.exitCode, 0);
  // The leading newline demands that the entry starts a line, and the trailing space that
  // something follows it on that line.
  for (const char* line : {"\nvelkor disasm OBJ ", "\nvelkor ports [--json] ", "\nvelkor --version ",
                           "\nvelkor COMMAND --help "}) {
    EXPECT_NE(overview.out.find(line), std::string::npos) << line;
  }
}

// The usage after a refusal is the one --help prints, word for word.
TEST(CliConventionsTest, AnUnknownOptionIsNamedAndTheUsageFollows) {
  TempDir dir;
  // A header and no registers: the file named in the regs rows exists, so the refusal can only be
  // about the option.
  WriteFileBytes(dir.File("Par.dat"), g_strParHeader + "\r\n");
  // Options are judged per subcommand: --json is refused for "regs set" although "regs get" takes
  // it. "disasm --listing" also lacks its file, yet the option is what gets named. The last row
  // has a stray argument after a valid option, which is worded differently.
  const struct {
    Args args;
    std::string firstLine;
  } cases[] = {
      {{"compile", "prog.qzc", "--lst"}, "velkor compile: unknown option '--lst'"},
      {{"disasm", "--listing"}, "velkor disasm: unknown option '--listing'"},
      {{"connect", "--port", "COM1", "--parity"}, "velkor connect: unknown option '--parity'"},
      {{"download", "program", "--port", "COM1", "x.qzo", "--verify"}, "velkor download: unknown option '--verify'"},
      {{"screen", "convert", "a.bmp", "b.dat", "--dither"}, "velkor screen: unknown option '--dither'"},
      {{"regs", "get", dir.File("Par.dat"), "--all"}, "velkor regs: unknown option '--all'"},
      {{"regs", "set", dir.File("Par.dat"), "--json"}, "velkor regs: unknown option '--json'"},
      {{"ports", "--all"}, "velkor ports: unknown option '--all'"},
      {{"ports", "--json", "COM1"}, "velkor ports: unknown argument 'COM1'"},
  };
  for (const auto& c : cases) {
    const ProgramResult run = RunProgram(VelkorPath(), c.args);
    EXPECT_EQ(run.exitCode, 2) << c.firstLine;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FirstLine(run.err), c.firstLine);
    // A blank line parts the message from the usage. The match begins at the newline ending the
    // message, so adding 2 lands on the "U" of "Usage:", where the --help output begins. The
    // assertion must stop the test on npos, because npos + 2 wraps round to 1 and would compare
    // from the wrong place.
    const std::size_t usage = run.err.find("\n\nUsage:\n");
    ASSERT_NE(usage, std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(usage + 2), RunProgram(VelkorPath(), {c.args[0], "--help"}).out) << c.firstLine;
  }
  // Without a known command there is no usage to print, so one line pointing to --help is the
  // whole error text.
  const struct {
    Args args;
    std::string err;
  } topLevel[] = {
      {{"--verbose"}, "velkor: unknown option '--verbose' (see velkor --help)\n"},
      {{"frobnicate"}, "velkor: unknown command 'frobnicate' (see velkor --help)\n"},
      {{"help", "frobnicate"}, "velkor: unknown command 'frobnicate' (see velkor --help)\n"},
  };
  for (const auto& c : topLevel) {
    const ProgramResult run = RunProgram(VelkorPath(), c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(CliConventionsTest, PortsListsAsJson) {
  TempDir dir;
  // The folder must exist before the settings file can be written into it; XDG_CONFIG_HOME below
  // names its parent.
  ASSERT_EQ(mkdir(dir.File("VelkorPC").c_str(), 0700), 0);
  // The quotes in this device path, and those in the store path below, are there to be escaped in
  // the JSON.
  WriteFileBytes(dir.File("VelkorPC/VelkorPC.conf"), "[Ports]\nCOM3 = /dev/velkor-\"adapter\"\n");
  const ProgramResult run = RunProgram(VelkorPath(), {"ports", "--json"},
                                       {{"XDG_CONFIG_HOME", dir.path()}, {"VELKOR_SIM_STORE", "/tmp/sim \"store\""}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The check stops after "configured" because what follows for COM1 depends on the machine. COM1
  // is not in the settings file, so it shows its default device.
  EXPECT_EQ(run.out.rfind("{\"com\": [{\"name\": \"COM1\", \"device\": \"/dev/ttyS0\", \"configured\": false, ", 0), 0u)
      << run.out;
  // COM3 can be checked in full, as its device exists nowhere: not present, no description. In
  // this literal, three backslashes and a quote stand for the two characters \" in the output. The
  // start of COM4 pins the order.
  EXPECT_NE(run.out.find(", {\"name\": \"COM3\", \"device\": \"/dev/velkor-\\\"adapter\\\"\", \"configured\": true, "
                         "\"present\": false, \"description\": \"\"}, {\"name\": \"COM4\", "),
            std::string::npos)
      << run.out;
  // Only the key is checked, as the devices listed differ between machines.
  EXPECT_NE(run.out.find("], \"devices\": ["), std::string::npos) << run.out;
  const std::string ending = "], \"sim\": {\"name\": \"sim\", \"store\": \"/tmp/sim \\\"store\\\"\"}, \"config\": \"" +
                             dir.File("VelkorPC/VelkorPC.conf") + "\"}\n";
  // Compared as a suffix, since the device list ahead of it has no fixed length.
  EXPECT_EQ(run.out.substr(run.out.size() - ending.size()), ending) << run.out;
}

TEST(CliConventionsTest, RegsGetListsAsJsonInRegisterOrder) {
  TempDir dir;
  const std::string file = dir.File("Par.dat");
  // GBK text comes out as UTF-8; a byte that is no text at all as U+FFFD.
  WriteFileBytes(file, g_strParHeader + "\r\n[S0000] = 12\r\n[S0001] = \xD6\xD0\r\n[S0002] = \"x\\\r\n"
                                        "[S0003] = \xFF\r\n[S0004] = \r\n");
  const ProgramResult all = RunProgram(VelkorPath(), {"regs", "get", file, "--json"});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.err, "");
  // S0002 holds three characters, a quote, an x and a backslash, and both special ones come out
  // escaped. S0004 is empty but still gets its entry.
  EXPECT_EQ(all.out,
            "{\"S0000\": \"12\", \"S0001\": \"中\", \"S0002\": \"\\\"x\\\\\", \"S0003\": \"\xEF\xBF\xBD\", \"S0004\": \"\"}\n");
  // The option may also stand before the file, and registers may be given in short form.
  const ProgramResult some = RunProgram(VelkorPath(), {"regs", "get", "--json", file, "S1", "2"});
  EXPECT_EQ(some.exitCode, 0) << some.err;
  EXPECT_EQ(some.out, "{\"S0001\": \"中\", \"S0002\": \"\\\"x\\\\\"}\n");
  // A file that cannot be read leaves stdout empty, without even an empty JSON object.
  const ProgramResult none = RunProgram(VelkorPath(), {"regs", "get", dir.File("absent.dat"), "--json"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.out, "");
}

// What bash offers after each typed line, through the completion script that
// is installed with velkor, in a folder with one file of each kind.
TEST(CliConventionsTest, BashCompletesCommandsOptionsFilesAndPorts) {
  TempDir dir;
  for (const char* name : {"blink.qzc", "blink.qzo", "Par.dat", "screen.bmp"}) WriteFileBytes(dir.File(name), "");
  // offer stands in for bash: it fills COMP_WORDS, points COMP_CWORD at the last word and calls
  // _velkor, which answers in COMPREPLY. For "velkor download ''" that is three words and index 2,
  // the empty one. Sorting makes the order of the answers irrelevant. Status 9 means that the
  // script could not be sourced or the folder not entered.
  const std::string script =
      "source '" VELKOR_SOURCE_DIR "/cli/velkor.bash-completion' && cd '" + dir.path() + "' || exit 9\n"
      "offer() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _velkor;\n"
      "  printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '; echo; }\n"
      "offer velkor ''\n"
      "offer velkor d\n"
      "offer velkor download ''\n"
      "offer velkor download screen --\n"
      "offer velkor download params --port COM1 ''\n"
      "offer velkor connect --port CO\n"
      "offer velkor connect --baud ''\n"
      "offer velkor compile ''\n"
      "offer velkor compile blink.qzc -o ''\n"
      "offer velkor disasm ''\n"
      "offer velkor regs ''\n"
      "offer velkor regs get Par.dat --\n"
      "offer velkor ports --\n";
  const ProgramResult run = RunProgram("/bin/bash", {"--norc", "-c", script});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // One line for each offer, in the order of the calls. The space at each end is the last newline
  // turned by tr, and the baud rates are sorted as text, so 19200 comes before 4800.
  EXPECT_EQ(run.out,
            "--help --version compile connect disasm download help ports regs screen \n"
            "disasm download \n"
            "params program screen \n"
            "--baud --fast --help --kind --number --port --regs --trace \n"
            "Par.dat \n"
            "COM1 COM2 COM3 COM4 \n"
            "19200 4800 9600 \n"
            "blink.qzc \n"
            "blink.qzo \n"
            "blink.qzo \n"
            "get new set \n"
            "--help --json \n"
            "--help --json \n");
}

}  // namespace
}  // namespace velkor::test

// velkor-sim: a simulated VKR200S controller on a pseudo-terminal.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/OptionTable.h"
#include "common/Paths.h"
#include "link/TickLoop.h"
#include "sim/ByteLog.h"
#include "sim/PtyServer.h"
#include "sim/SimController.h"
#include "sim/SimStore.h"

namespace {

using namespace velkor::sim;
using velkor::OptionDef;
using velkor::OptionTable;
using velkor::OptionWord;
using velkor::OptionWords;
using velkor::FlagOption;
using velkor::ValueOption;

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
// Must stay nonzero: ParseArguments returns it through BadArgument, and main takes 0 as leave to
// go on and serve.
constexpr int EXIT_BAD_INPUT = 2;

// Ends with the heading "Options:" because main prints the list built from SIM_OPTIONS straight
// after it, then HELP_END.
const char* const HELP_INTRO =
    "velkor-sim: a simulated VKR200S controller on a pseudo-terminal\n"
    "\n"
    "Usage: velkor-sim [OPTION]...\n"
    "\n"
    "Prints the pseudo-terminal's device path as the first line on stdout and\n"
    "answers there as the controller: 0x01 to the connect byte 0x01, nothing to\n"
    "the disconnect byte 0x88, and the program (0x02), parameter (0x05) and LCD\n"
    "screen (0x08) downloads packet by packet. A packet with a wrong check byte\n"
    "or trailer is answered with 0x5A (send it again). It keeps serving when the\n"
    "PC closes the device and opens it again, and clears the exclusive-use flag\n"
    "a PC that was killed left on it. SIGTERM or SIGINT ends it with status 0.\n"
    "\n"
    "Options:\n";

const char* const HELP_END =
    "\n"
    "Exit status: 0 after SIGTERM/SIGINT, 1 when the pseudo-terminal, link or\n"
    "log cannot be set up, 2 for wrong arguments.\n";

// The option list's first column: "  --repeat-every N    " and the like.
constexpr std::size_t OPTION_COLUMN_WIDTH = 20;

// What the command line asked for, filled in by the `apply` functions of SIM_OPTIONS. An empty
// path or folder means that the feature is off. Serve gives `controller` to the simulated
// controller and `line` to the pseudo-terminal server.
struct Arguments {
  SimOptions controller;
  LineOptions line;
  std::string linkPath;
  std::string storeDir;
  std::string logPath;
  bool help = false;
  bool version = false;
};

// Write end of the wake pipe. It is global because a signal handler gets no argument of ours; -1
// until InstallStopSignals sets it.
int g_wakeWrite = -1;

// Only calls write, which is allowed inside a signal handler. The result is ignored on purpose: if
// the pipe is full, earlier bytes are already there to wake the reader.
void OnStopSignal(int) {
  const char byte = 1;
  (void)!write(g_wakeWrite, &byte, 1);
}

// Accepts plain digits only, so "-1", "+5" and " 5", which strtol would take, are refused.
// `*value` is set only on success.
bool ParseCount(const std::string& text, long maximum, long* value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtol sets errno on overflow but does not clear it on success, so an old error would look
  // like an overflow here. The test against `maximum` catches what still fits a long: 3000000000
  // passes strtol where long has 64 bits, but is above INT_MAX.
  errno = 0;
  long parsed = std::strtol(text.c_str(), nullptr, 10);
  if (errno != 0 || parsed > maximum) return false;
  *value = parsed;
  return true;
}

// Returns the exit status, so a caller can report and return in one statement.
int BadArgument(const std::string& text) {
  std::fprintf(stderr, "velkor-sim: %s (see velkor-sim --help)\n", text.c_str());
  return EXIT_BAD_INPUT;
}

// A count is a whole number from `minimum` to INT_MAX; text is taken as it is.
enum ValueKind { VALUE_NONE, VALUE_TEXT, VALUE_COUNT };

// One row of the option table: what the parser and --help need, how ApplyOption checks the value,
// and where it goes. `apply` is a plain function pointer, so the lambdas in the table cannot
// capture anything and get the Arguments passed in.
struct SimOption {
  OptionDef definition;
  ValueKind kind;
  long minimum;  // of a count
  void (*apply)(Arguments& arguments, const std::string& text, long count);
};

// In the order --help lists them.
const SimOption SIM_OPTIONS[] = {
    {ValueOption("--link", "PATH", "also publish the device as a symbolic link PATH\n(removed at exit)"), VALUE_TEXT, 0,
     [](Arguments& a, const std::string& text, long) { a.linkPath = text; }},
    {ValueOption("--store", "DIR",
                 "keep what was downloaded in DIR (created if missing):\n"
                 "  program-NNN.bin      program body, by program number\n"
                 "  params-page-NNN.txt  register values, one a line\n"
                 "  params-page-NNN.bin  the same as received, 4 bytes each\n"
                 "  screen-KIND-NNN.dat  1024 screen data bytes\n"
                 "  screen-KIND-NNN.txt  kind, screen number, registers\n"
                 "  screen-KIND-NNN.png  the 128 x 64 display\n"
                 "(KIND boot, param or status)"),
     VALUE_TEXT, 0, [](Arguments& a, const std::string& text, long) { a.storeDir = text; }},
    {ValueOption("--log", "FILE",
                 "write every byte each way to FILE, one a line:\n"
                 "SECONDS in|out HEX: monotonic seconds since start at\n"
                 "which the byte crossed the (paced, delayed) line"),
     VALUE_TEXT, 0, [](Arguments& a, const std::string& text, long) { a.logPath = text; }},
    {ValueOption("--repeat-every", "N", "answer 0x5A to every Nth data packet of a download,\nthen accept the repeat"),
     VALUE_COUNT, 0,
     [](Arguments& a, const std::string&, long count) { a.controller.repeatEvery = static_cast<int>(count); }},
    {ValueOption("--silent-after", "N",
                 "answer the first N requests (connect byte, start\nbytes and packets all count), then nothing"),
     VALUE_COUNT, 0, [](Arguments& a, const std::string&, long count) { a.controller.silentAfter = count; }},
    {FlagOption("--stray-byte", "send a wrong byte (0xE7) before every answer"), VALUE_NONE, 0,
     [](Arguments& a, const std::string&, long) { a.controller.strayByte = true; }},
    {ValueOption("--delay", "MS", "wait MS milliseconds before every answer"), VALUE_COUNT, 0,
     [](Arguments& a, const std::string&, long count) { a.line.delayMs = static_cast<int>(count); }},
    {ValueOption("--drop-byte", "N",
                 "lose the Nth byte from the PC on the line (0 for the\nfirst byte since the start)"),
     VALUE_COUNT, 0, [](Arguments& a, const std::string&, long count) { a.line.dropByte = count; }},
    {ValueOption("--flip-byte", "N", "invert every bit of the Nth byte from the PC"), VALUE_COUNT, 0,
     [](Arguments& a, const std::string&, long count) { a.line.flipByte = count; }},
    {ValueOption("--double-byte", "N", "deliver the Nth byte from the PC twice"), VALUE_COUNT, 0,
     [](Arguments& a, const std::string&, long count) { a.line.doubleByte = count; }},
    {ValueOption("--extra-repeat", "N",
                 "send 0x5A right after the Nth answer (0 for the\nfirst), as line noise inserts one"),
     VALUE_COUNT, 0, [](Arguments& a, const std::string&, long count) { a.controller.extraRepeatAfter = count; }},
    {ValueOption("--baud", "N", "line rate for --pace (default 9600)"), VALUE_COUNT, 1,
     [](Arguments& a, const std::string&, long count) { a.line.baud = static_cast<int>(count); }},
    {FlagOption("--pace",
                "move bytes no faster than the line rate: 11 bits a\nbyte (start, 8 data, parity, stop) each way"),
     VALUE_NONE, 0, [](Arguments& a, const std::string&, long) { a.line.pace = true; }},
    {FlagOption("--help", "show this text").EndingParse(), VALUE_NONE, 0,
     [](Arguments& a, const std::string&, long) { a.help = true; }},
    {FlagOption("-h").EndingParse(), VALUE_NONE, 0, [](Arguments& a, const std::string&, long) { a.help = true; }},
    {FlagOption("--version", "show the program's name and version").EndingParse(), VALUE_NONE, 0,
     [](Arguments& a, const std::string&, long) { a.version = true; }},
};

// Copies the parser's part of SIM_OPTIONS once, on the first call. Parsing and --help both use
// this list, so a new row in the table reaches both.
const std::vector<OptionDef>& OptionDefs() {
  static const std::vector<OptionDef> definitions = [] {
    std::vector<OptionDef> all;
    for (const SimOption& option : SIM_OPTIONS) all.push_back(option.definition);
    return all;
  }();
  return definitions;
}

// The parser reports an OptionDef, which has no `kind` or `apply`; the name leads back to the full
// row. The first match wins, so names in SIM_OPTIONS must be unique.
const SimOption& SimOptionNamed(std::string_view name) {
  for (const SimOption& option : SIM_OPTIONS)
    if (option.definition.name == name) return option;
  return SIM_OPTIONS[0];  // not reached: the parser hands over table options only
}

// The problem with one option and its value, or empty once applied.
std::string ApplyOption(const OptionWord& word, Arguments& arguments) {
  const SimOption& option = SimOptionNamed(word.option->name);
  const std::string text(word.text);
  long count = 0;
  // A bad count returns before `apply` runs, so the option changes nothing. For --baud, "fast"
  // fails in ParseCount, while "0" is read as a number and then refused for being below the
  // minimum of 1. The INT_MAX limit also makes the casts to int in the table lossless.
  if (option.kind == VALUE_COUNT) {
    const std::string name(option.definition.name);
    if (!ParseCount(text, INT_MAX, &count)) return name + " takes a whole number, not '" + text + "'";
    if (count < option.minimum) return name + " must be at least " + std::to_string(option.minimum);
  }
  // For flags and text options `count` is still 0, and their functions ignore it.
  option.apply(arguments, text, count);
  return {};
}

// 0 when the arguments were read, else the exit status.
int ParseArguments(const std::vector<std::string>& args, Arguments* out) {
  const OptionTable table{OptionDefs(), OptionWords::EVERY_WORD, false};
  // ApplyOption writes straight into `*out` while the words are read, so after a failure `*out`
  // may hold the options that came before the bad one. main then exits without using it.
  const std::string problem =
      velkor::ParseOptions(args, table, [out](const OptionWord& word) { return ApplyOption(word, *out); });
  return problem.empty() ? 0 : BadArgument(problem);
}

// Publishes the slave under `linkPath`, replacing an older link but never a
// file that is not a link.
bool PublishLink(const std::string& linkPath, const std::string& slavePath) {
  struct stat info {};
  // lstat looks at the link itself, not at its target. A link left by a simulator that was killed
  // may point to a device that is gone; stat would report it as missing, and symlink below would
  // then fail because the name is taken.
  if (lstat(linkPath.c_str(), &info) == 0) {
    if (!S_ISLNK(info.st_mode)) {
      std::fprintf(stderr, "velkor-sim: %s exists and is not a symbolic link\n", linkPath.c_str());
      return false;
    }
    // symlink does not overwrite an existing name, so the old link has to go first.
    unlink(linkPath.c_str());
  }
  if (symlink(slavePath.c_str(), linkPath.c_str()) != 0) {
    std::fprintf(stderr, "velkor-sim: cannot create %s: %s\n", linkPath.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// Only our own link goes: another simulator may have taken the name since.
void RemoveLink(const std::string& linkPath, const std::string& slavePath) {
  char target[PATH_MAX];
  // readlink does not end the text with a zero byte, so one byte of the buffer is kept back for
  // it. A name that is gone or is no longer a link gives -1 and is left alone.
  ssize_t length = readlink(linkPath.c_str(), target, sizeof target - 1);
  if (length < 0) return;
  target[length] = '\0';
  if (slavePath == target) unlink(linkPath.c_str());
}

// The read end of a pipe that the stop signals write to, or -1.
int InstallStopSignals() {
  int wake[2];
  // Non-blocking, so that a write from the signal handler cannot hang on a full pipe.
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  // Set before the handlers are installed; a signal arriving in between would otherwise write to
  // descriptor -1 and be lost.
  g_wakeWrite = wake[1];
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // SIGHUP, sent when the terminal is closed, ends the program in the same orderly way, so the
  // link is removed then too.
  for (int stopSignal : {SIGTERM, SIGINT, SIGHUP}) sigaction(stopSignal, &action, nullptr);
  // A PC side that vanished must not take the simulator with it.
  signal(SIGPIPE, SIG_IGN);
  return wake[0];
}

// For set-up failures, with status 1; BadArgument does the same for wrong arguments with status 2.
int Fail(const std::string& text) {
  std::fprintf(stderr, "velkor-sim: %s\n", text.c_str());
  return EXIT_FAILED;
}

// Sets up in order, serves until stopped, then cleans up. The signals come first: a stop during
// set-up then leaves its byte waiting in the pipe for `server.Run` instead of killing the program
// with the link still in place.
int Serve(const Arguments& arguments) {
  int wakeRead = InstallStopSignals();
  if (wakeRead < 0) return Fail(std::strerror(errno));
  std::string reason;
  if (!arguments.storeDir.empty() && !velkor::EnsureDirectory(arguments.storeDir, &reason))
    return Fail("cannot use " + arguments.storeDir + ": " + reason);
  CByteLog log;
  if (!arguments.logPath.empty() && !log.Open(arguments.logPath, velkor::MonotonicNanos(), &reason))
    return Fail("cannot write " + arguments.logPath + ": " + reason);

  // Built even without --store, but then the controller gets a null pointer and this object stays
  // unused. The store and the log are declared before the controller and the server, so they are
  // destroyed after them.
  CSimFolderStore store(arguments.storeDir, stderr);
  CSimController controller(arguments.controller, arguments.storeDir.empty() ? nullptr : &store);
  CPtyServer server(controller, arguments.line, arguments.logPath.empty() ? nullptr : &log);
  std::string slavePath;
  if (!server.Open(&slavePath, &reason)) return Fail(reason);
  // The link is made before the path is printed, so a script that waits for the first output line
  // can already use the link.
  if (!arguments.linkPath.empty() && !PublishLink(arguments.linkPath, slavePath)) return EXIT_FAILED;

  std::printf("%s\n", slavePath.c_str());
  // Output to a pipe or file is buffered; without the flush a program waiting for the path would
  // see nothing while the simulator runs.
  std::fflush(stdout);
  server.Run(wakeRead);
  // Reached only after Run returns. `slavePath` lets RemoveLink tell our link from one made later
  // by another simulator.
  if (!arguments.linkPath.empty()) RemoveLink(arguments.linkPath, slavePath);
  return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  // Skips the program name in argv[0]. A nonzero status is a problem already printed to stderr.
  if (int status = ParseArguments(std::vector<std::string>(argv + 1, argv + argc), &arguments)) return status;
  // Help and version return before Serve, so they create no device, link, folder or log.
  if (arguments.help) {
    std::fputs(HELP_INTRO, stdout);
    std::fputs(velkor::OptionList(OptionDefs(), OPTION_COLUMN_WIDTH).c_str(), stdout);
    std::fputs(HELP_END, stdout);
    return EXIT_OK;
  }
  if (arguments.version) {
    std::printf("velkor-sim %s\n", VELKOR_VERSION);
    return EXIT_OK;
  }
  return Serve(arguments);
}

// velkor download program|params|screen: connect, run one transfer at its
// nominal tick, disconnect. The transfers are the ones the desktop program's
// download dialogs drive, so the bytes on the line are the same.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/DownloadChecks.h"
#include "cli/Print.h"
#include "cli/StopSignals.h"
#include "common/OptionTable.h"
#include "link/ControllerSession.h"
#include "link/ParamDownload.h"
#include "link/ProgramDownload.h"
#include "link/ScreenDownload.h"
#include "sim/SimSerialDevice.h"

namespace velkor::cli {

namespace {

const char* const DOWNLOAD_USAGE =
    "velkor download program --port PORT OBJ [--number N] [--baud N] [--fast] [--trace] [--force]\n"
    "                                          send a compiled object file as program N (default 1);\n"
    "                                          an object file that does not end with its END record\n"
    "                                          (a failed compile, a broken copy) is refused unless\n"
    "                                          --force sends it as it is\n"
    "velkor download params --port PORT DAT [--page N] [--baud N] [--fast] [--trace]\n"
    "                                          send a register file's values to page N (default 1)\n"
    "velkor download screen --port PORT BMP [--kind boot|param|status] [--number N]\n"
    "                       [--regs A,B,C,D] [--baud N] [--fast] [--trace]\n"
    "                                          send a 64 x 128 one-bit bitmap as LCD screen N;\n"
    "                                          --regs: the four registers a parameter screen shows\n"
    "                                          --baud 9600 (default), 4800 or 19200; --trace logs\n"
    "                                          every byte on stderr (> sent, < received)\n"
    "                                          N is 0 to 65535 for programs and pages, 0 to 767\n"
    "                                          for param and status screens (a boot screen has\n"
    "                                          none); register values that are not whole numbers\n"
    "                                          are warned about and sent as they are; success ends\n"
    "                                          with a summary on stderr\n"
    "                                          --fast takes every answer, the handshake's too, as\n"
    "                                          soon as it arrives; the default keeps the controller's\n"
    "                                          proven timing (one answer per tick, as the desktop\n"
    "                                          program)";

constexpr int SUPPORTED_BAUDS[] = {9600, 4800, 19200};
// Nine digits reach at most 999999999, below the 2147483647 a 32-bit int holds.
constexpr std::size_t MAX_NUMBER_LENGTH = 9;  // keeps atoi-style reading clear of overflow
constexpr std::size_t TRACE_BYTES_PER_LINE = 18;  // one packet: command, 16 bytes, trailer

int Usage(const std::string& problem) { return UsageError("download", problem); }

// Writes every byte that crosses the line to stderr in hex, one line per
// direction change (or per packet's worth of bytes).
class CTracingSerialDevice : public ISerialDevice {
 public:
  // Takes ownership of the real device and passes each call on to it, noting only the bytes that
  // WriteByte accepted or Read delivered.
  explicit CTracingSerialDevice(std::unique_ptr<ISerialDevice> inner) : m_inner(std::move(inner)) {}
  ~CTracingSerialDevice() override { Flush(); }

  bool Open(const std::string& path, int baud, std::string* reason) override {
    return m_inner->Open(path, baud, reason);
  }
  void Close() override {
    // Writes out the unfinished line first, so the trace is complete by the time the port closes.
    Flush();
    m_inner->Close();
  }
  bool WriteByte(std::uint8_t byte, int timeoutMs) override {
    bool taken = m_inner->WriteByte(byte, timeoutMs);
    // A byte the device did not take never crossed the line, so it is left out of the trace.
    if (taken) Note('>', byte);
    return taken;
  }
  int BytesWaiting() override { return m_inner->BytesWaiting(); }
  int Read(std::uint8_t* buffer, int maximum, int timeoutMs) override {
    int count = m_inner->Read(buffer, maximum, timeoutMs);
    // A count of zero or less runs no iteration, so a timeout or an error leaves no mark.
    for (int i = 0; i < count; ++i) Note('<', buffer[i]);
    return count;
  }
  bool WaitForInput(int timeoutMs) override { return m_inner->WaitForInput(timeoutMs); }

 private:
  void Note(char direction, std::uint8_t byte) {
    // Starts a new line when the direction changes or the line is full. One byte sent and two
    // received give one '>' line with one value and one '<' line with two.
    if (direction != m_direction || m_count == TRACE_BYTES_PER_LINE) Flush();
    if (m_count == 0) m_line = std::string(1, direction);
    // Room for the space, two hex digits and the terminating zero.
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", byte);
    m_line += hex;
    m_direction = direction;
    ++m_count;
  }
  void Flush() {
    if (m_count > 0) Print(stderr, "%s\n", m_line.c_str());
    // Resetting the count is enough: the next Note sees zero and overwrites m_line, and a second
    // Flush prints nothing.
    m_count = 0;
  }

  std::unique_ptr<ISerialDevice> m_inner;
  std::string m_line;
  char m_direction = 0;
  std::size_t m_count = 0;
};

// The command line has no dialog to hide; it only needs to know the end.
class CCommandHost : public ITransferHost {
 public:
  void HideDialog() override {}
  void ShowProgress() override {}
  void EndDialog(bool) override {}
};

// What the command line asked for, with the defaults that hold when an option is absent. Numbers
// stay text because the transfers take them as text.
struct DownloadOptions {
  std::string kind;  // program, params, screen
  std::string port;
  std::string file;
  // Left unset when not given, so that MakeTransfer can leave the transfer's own default number in
  // place.
  std::optional<std::string> number;  // --number or --page
  std::string screenKind = "boot";
  std::vector<std::string> regs{"0", "0", "0", "0"};
  int baud = 9600;
  bool trace = false;
  bool fast = false;  // answer-paced instead of one answer per tick
  bool force = false;  // a program without its END record is sent all the same
};

// Accepts an optional minus and one to nine digits. For "-12" the size 3 less the sign leaves 2
// digits, and the search starts at index 1; a lone "-" leaves none and is refused. Negative
// numbers pass here on purpose of form only: the range is judged later by CheckTargetNumbers.
bool IsNumberText(const std::string& text) {
  std::size_t digits = text.size() - (text.rfind('-', 0) == 0 ? 1 : 0);
  if (digits == 0 || digits > MAX_NUMBER_LENGTH) return false;
  return text.find_first_not_of("0123456789", text.size() - digits) == std::string::npos;
}

// Keeps empty parts, so "1,,3" gives three parts with an empty one in the middle, and an empty
// text gives one empty part. That lets the caller refuse a missing register instead of silently
// shifting the others.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    // Without a further comma the length is far too large, and substr cuts it to the rest of the
    // text.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// Takes the value `text` of option `word`; an error text, or empty.
std::string ApplyOption(const std::string& word, const std::string& text, DownloadOptions& options) {
  if (word == "--port") {
    options.port = text;
  } else if (word == "--baud") {
    // Zero marks "no match yet"; it replaces the default, so an unsupported rate cannot fall back
    // to 9600 unnoticed. The comparison is by text, so "09600" is refused.
    options.baud = 0;
    for (int baud : SUPPORTED_BAUDS) {
      if (text == std::to_string(baud)) options.baud = baud;
    }
    if (options.baud == 0) return "--baud must be 9600, 4800 or 19200";
  } else if (word == "--kind") {
    if (text != "boot" && text != "param" && text != "status") return "--kind must be boot, param or status";
    options.screenKind = text;
  } else if (word == "--regs") {
    options.regs = SplitCommas(text);
    // Exactly four are required because MakeTransfer reads indexes 0 to 3 without checking the
    // size.
    bool allNumbers = options.regs.size() == 4;
    for (const std::string& reg : options.regs) allNumbers = allNumbers && IsNumberText(reg);
    if (!allNumbers) return "--regs takes four register numbers A,B,C,D";
  } else {
    // Given the option tables below, only --number and --page arrive here; both fill the same
    // field, since a kind accepts just one of them.
    if (!IsNumberText(text)) return word + " needs a number";
    options.number = text;
  }
  return {};
}

const OptionDef PROGRAM_OPTIONS[] = {ValueOption("--port"), ValueOption("--number"), ValueOption("--baud"),
                                      FlagOption("--fast"), FlagOption("--trace"), FlagOption("--force")};
const OptionDef PARAMS_OPTIONS[] = {ValueOption("--port"), ValueOption("--page"), ValueOption("--baud"),
                                     FlagOption("--fast"), FlagOption("--trace")};
const OptionDef SCREEN_OPTIONS[] = {ValueOption("--port"), ValueOption("--kind"),  ValueOption("--number"),
                                     ValueOption("--regs"), ValueOption("--baud"),  FlagOption("--fast"),
                                     FlagOption("--trace")};

// Each kind has its own table, so --force with a screen or --page with a program is an unknown
// option. The fallback is the program table, which is right only because RunDownload has already
// refused other kinds.
std::span<const OptionDef> OptionsOf(const std::string& kind) {
  if (kind == "params") return PARAMS_OPTIONS;
  if (kind == "screen") return SCREEN_OPTIONS;
  return PROGRAM_OPTIONS;
}

// Takes one option or the file; an error text, or empty.
std::string TakeWord(const OptionWord& word, DownloadOptions& options) {
  // A word without an option is the file name.
  if (!word.option) {
    if (!options.file.empty()) return "one file only";
    options.file = word.text;
  } else if (word.option->name == "--trace") {
    options.trace = true;
  } else if (word.option->name == "--fast") {
    options.fast = true;
  } else if (word.option->name == "--force") {
    options.force = true;
  } else {
    return ApplyOption(std::string(word.option->name), std::string(word.text), options);
  }
  return {};
}

// Fills `options` from the words after the kind; an error text, or empty.
std::string ReadOptions(const std::vector<std::string>& args, DownloadOptions& options) {
  // Skips the kind in args[0]; subspan needs that element to exist, which RunDownload checks
  // before calling.
  std::string problem = ParseOptions(std::span(args).subspan(1), {OptionsOf(options.kind)},
                                     [&](const OptionWord& word) { return TakeWord(word, options); });
  if (!problem.empty()) return problem;
  if (options.port.empty()) return "--port PORT is required";
  if (options.file.empty()) return "which file?";
  return {};
}

// The fallback to boot covers only "boot" itself, because ApplyOption refuses other names.
int ScreenKindOf(const std::string& name) {
  if (name == "param") return SCREEN_KIND_PARAM;
  if (name == "status") return SCREEN_KIND_STATUS;
  return SCREEN_KIND_BOOT;
}

// Builds the transfer for the kind and fills in its fields from the options; a number that was not
// given leaves the field as the constructor set it. The transfer is handed references to the sinks
// and the host, so the caller keeps those alive as long as the transfer.
std::unique_ptr<CTransfer> MakeTransfer(const DownloadOptions& options, IMessageSink& messages,
                                        IProgressSink& progress, ITransferHost& host) {
  if (options.kind == "program") {
    auto program = std::make_unique<CProgramDownload>(messages, progress, host);
    program->m_strFilePath = options.file;
    program->m_bSendWithoutEnd = options.force;
    if (options.number) program->m_strProgNo = *options.number;
    return program;
  }
  if (options.kind == "params") {
    auto params = std::make_unique<CParamDownload>(messages, progress, host);
    params->m_strFilePath = options.file;
    if (options.number) params->m_strPageNo = *options.number;
    return params;
  }
  auto screen = std::make_unique<CScreenDownload>(messages, progress, host);
  screen->m_strFilePath = options.file;
  screen->m_nScreenKind = ScreenKindOf(options.screenKind);
  if (options.number) screen->m_strScreenNo = *options.number;
  // The registers are copied for every screen kind; without --regs they are four zeros.
  for (int i = 0; i < 4; ++i) screen->m_strReg[i] = options.regs[static_cast<std::size_t>(i)];
  return screen;
}

// Works from the cheapest check to the costliest: words, number ranges, the input file, then the
// port. Only after the handshake does the transfer start. Each way out after that point has to
// leave the session in order, either through StopSession or Disconnect or because the port is
// closed already.
int RunDownload(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "program" && args[0] != "params" && args[0] != "screen")) {
    return Usage("say what to download: program, params or screen");
  }
  DownloadOptions options;
  options.kind = args[0];
  std::string problem = ReadOptions(args, options);
  if (!problem.empty()) return Usage(problem);
  const DownloadTarget target{options.kind, options.screenKind, options.number, options.regs};
  if (!CheckTargetNumbers(target)) return EXIT_BAD_INPUT;

  // Declared before the transfer that refers to them, so they are destroyed after it.
  CConsoleMessageSink messages;
  CConsoleProgressSink progress;
  CCommandHost host;
  std::unique_ptr<CTransfer> transfer = MakeTransfer(options, messages, progress, host);
  // Bad input is refused before the controller hears anything.
  if (!transfer->CheckInput()) return EXIT_BAD_INPUT;
  // Runs before the port is opened, so the warnings come ahead of any connection message. The
  // count is needed only for the summary.
  const int blocks = WarnAboutInput(options.kind, options.file);
  // The clock starts before the connection is made, so the time in the summary includes the
  // handshake.
  const auto started = std::chrono::steady_clock::now();

  std::unique_ptr<ISerialDevice> device = sim::MakeSerialDeviceWithSimulator();
  // The wrapper goes on before the session takes the device, which is why the trace shows the
  // handshake bytes as well.
  if (options.trace) device = std::make_unique<CTracingSerialDevice>(std::move(device));
  CControllerSession session(messages, std::move(device));
  session.ChooseSettings(options.port, options.baud);
  // Must come before the handshake, which polls StopRequested while it waits; otherwise a stop
  // signal at that stage would not be seen there.
  CatchStopSignals();
  bool connected = session.ConnectAndWait(options.port, options.fast, StopRequested);
  // Asked before the result, so a handshake the user interrupted ends as a stop and not as a
  // failed connection.
  if (StopRequested()) return StopSession(session);
  if (!connected) return EXIT_FAILED;

  if (!session.StartTransfer(*transfer)) {
    // The controller has already answered the handshake, so it is released even though no transfer
    // began.
    session.Disconnect();
    return EXIT_BAD_INPUT;
  }
  session.RunTransfer(options.fast, StopRequested);
  // A stop signal that arrives after the transfer has ended no longer counts: the code goes on to
  // report the real outcome.
  if (StopRequested() && session.IsTransferring()) return StopSession(session);
  // Tested ahead of Succeeded because this outcome still needs a Disconnect, unlike the plain
  // failure below. It exits as failed and prints no summary.
  if (transfer->Doubtful()) {
    session.Disconnect();
    return EXIT_FAILED;
  }
  if (!transfer->Succeeded()) return EXIT_FAILED;  // the port is already closed
  session.Disconnect();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  // Goes through the message sink and so to stderr, which leaves stdout empty for scripts.
  messages.ShowMessage(SummaryLine(target, blocks, took.count()));
  return EXIT_OK;
}

}  // namespace

const CliCommand DOWNLOAD_COMMAND{"download", DOWNLOAD_USAGE, RunDownload};

}  // namespace velkor::cli

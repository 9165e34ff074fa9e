// velkor connect: the handshake alone, as the desktop program's connect
// command does it: open the port, send the connect byte, poll for the
// answer every 500 ms and give up at the 20th tick. A controller that
// answered gets the disconnect byte before the port closes, so a tool that
// exits never leaves it waiting in its link mode.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/Print.h"
#include "cli/StopSignals.h"
#include "common/OptionTable.h"
#include "link/ControllerSession.h"
#include "sim/SimSerialDevice.h"

namespace velkor::cli {

namespace {

const char* const CONNECT_USAGE =
    "velkor connect --port PORT [--baud N]\n"
    "                                          handshake with the controller (about 10 s at most);\n"
    "                                          exit 0 when it answered, 1 when it did not or PORT\n"
    "                                          cannot be opened (the reason follows on stderr);\n"
    "                                          a controller that answered is sent the disconnect\n"
    "                                          byte 0x88 before the port closes;\n"
    "                                          --baud 9600 (default), 4800 or 19200";

constexpr int SUPPORTED_BAUDS[] = {9600, 4800, 19200};

const OptionDef CONNECT_OPTIONS[] = {ValueOption("--port"), ValueOption("--baud")};

int Usage(const std::string& problem) { return UsageError("connect", problem); }

bool ParseBaud(const std::string& text, int* baud) {
  for (int supported : SUPPORTED_BAUDS) {
    if (text == std::to_string(supported)) {
      *baud = supported;
      return true;
    }
  }
  return false;
}

int RunConnect(const std::vector<std::string>& args) {
  std::string portName;
  int baud = 9600;
  const std::string problem =
      ParseOptions(args, {CONNECT_OPTIONS, OptionWords::ANY_DASH, false}, [&](const OptionWord& word) -> std::string {
        const std::string value(word.text);
        if (word.option->name == "--port") {
          portName = value;
        } else if (!ParseBaud(value, &baud)) {
          return "the baud rate is 9600, 4800 or 19200, not '" + value + "'";
        }
        return {};
      });
  if (!problem.empty()) return Usage(problem);
  if (portName.empty()) return Usage("say which port: --port COMn, a device path or sim");

  CConsoleMessageSink messages;
  CControllerSession session(messages, sim::MakeSerialDeviceWithSimulator());
  session.ChooseSettings(portName, baud);
  CatchStopSignals();
  const bool answered = session.ConnectAndWait(portName, false, StopRequested);
  if (StopRequested()) return StopSession(session);
  if (!answered) return EXIT_FAILED;
  session.Disconnect();
  Print(stdout, "controller answered on %s\n", portName.c_str());
  return EXIT_OK;
}

}  // namespace

const CliCommand CONNECT_COMMAND{"connect", CONNECT_USAGE, RunConnect};

}  // namespace velkor::cli

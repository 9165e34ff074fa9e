// velkor ports: the port names the desktop program's serial settings offer
// (from the same code) with the devices they stand for on this machine, and
// which serial devices it has, so a user can find the name to give --port or
// to put in the [Ports] group of the configuration file.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/Print.h"
#include "cli/Terminal.h"
#include "common/OptionTable.h"
#include "common/Paths.h"
#include "link/PortNames.h"
#include "link/PortScan.h"
#include "sim/SimSerialDevice.h"

namespace velkor::cli {

namespace {

const char* const PORTS_USAGE =
    "velkor ports [--json]                     list the port names the desktop program offers:\n"
    "                                          COM1..COM4 with the devices they resolve to, then\n"
    "                                          each serial device present beyond them (COM5, ...)\n"
    "                                          with its description and /dev/serial/by-id names,\n"
    "                                          and sim, the built-in simulated controller;\n"
    "                                          --json: as one JSON object";

// The offered name that leads to `port`: the first whose device is it or
// one of its stable names.
std::string NameOf(const SerialPortFound& port, const std::vector<ComPort>& offered) {
  for (const ComPort& com : offered) {
    if (com.device == port.device) return com.name;
    for (const std::string& stable : port.stableNames)
      if (com.device == stable) return com.name;
  }
  return {};
}

std::string JsonList(const std::vector<std::string>& items) {
  std::string list = "[";
  for (const std::string& item : items) list += (list.size() > 1 ? ", " : "") + JsonString(item);
  return list + "]";
}

const char* JsonBool(bool value) { return value ? "true" : "false"; }

// {"com": [{"name", "device", "configured", "present", "description"}...],
//  "devices": [{"path", "byId", "name", "description"}...],
//  "sim": {"name", "store"}, "config": path}
int PrintPortsJson(const std::vector<ComPort>& offered, const std::vector<SerialPortFound>& present) {
  std::string json = "{\"com\": [";
  for (const ComPort& port : offered) {
    if (json.back() != '[') json += ", ";
    json += "{\"name\": " + JsonString(port.name) + ", \"device\": " + JsonString(port.device) +
            ", \"configured\": " + JsonBool(port.configured) + ", \"present\": " + JsonBool(port.present) +
            ", \"description\": " + JsonString(port.description) + "}";
  }
  json += "], \"devices\": [";
  for (const SerialPortFound& port : present) {
    if (json.back() != '[') json += ", ";
    json += "{\"path\": " + JsonString(port.device) + ", \"byId\": " + JsonList(port.stableNames) +
            ", \"name\": " + JsonString(NameOf(port, offered)) + ", \"description\": " +
            JsonString(port.description) + "}";
  }
  json += "], \"sim\": {\"name\": " + JsonString(SIM_PORT_NAME) +
          ", \"store\": " + JsonString(sim::SimulatorStoreDir()) + "}";
  json += ", \"config\": " + JsonString(ConfigLocation()) + "}\n";
  WriteText(stdout, json);
  return EXIT_OK;
}

void PrintPorts(const std::vector<ComPort>& offered, const std::vector<SerialPortFound>& present) {
  const std::string configFile = ConfigLocation();
  for (const ComPort& port : offered) {
    std::string line = port.name + "  " + port.device;
    if (!port.description.empty()) line += "  " + port.description;
    if (port.configured) line += "  (set in " + configFile + ")";
    if (!port.present) line += "  (not present)";
    Print(stdout, "%s\n", line.c_str());
  }
  Print(stdout, "%s  the simulated controller, keeping what it receives in %s\n", SIM_PORT_NAME,
              sim::SimulatorStoreDir().c_str());
  if (present.empty()) {
    Print(stdout, "\nSerial devices present: none\n");
    return;
  }
  Print(stdout, "\nSerial devices present:\n");
  for (const SerialPortFound& port : present) {
    std::string line = "  " + port.device + "  " + NameOf(port, offered);
    for (const std::string& stable : port.stableNames) line += "  " + stable;
    Print(stdout, "%s\n", line.c_str());
  }
}

const OptionDef PORTS_OPTIONS[] = {FlagOption("--json")};

int RunPorts(const std::vector<std::string>& args) {
  bool json = false;
  const std::string problem =
      ParseOptions(args, {PORTS_OPTIONS, OptionWords::ANY_DASH, false}, [&](const OptionWord& word) -> std::string {
        // Said once, it is known; said again, it is one word too many.
        if (json) return "unknown option '" + std::string(word.option->name) + "'";
        json = true;
        return {};
      });
  if (!problem.empty()) return UsageError("ports", problem);
  // One scan for both lists, so a device plugged in between cannot make
  // them disagree.
  const std::vector<SerialPortFound> present = ScanSerialPorts();
  const std::vector<ComPort> offered = OfferedComPorts(present);
  if (json) return PrintPortsJson(offered, present);
  PrintPorts(offered, present);
  return EXIT_OK;
}

}  // namespace

const CliCommand PORTS_COMMAND{"ports", PORTS_USAGE, RunPorts};

}  // namespace velkor::cli

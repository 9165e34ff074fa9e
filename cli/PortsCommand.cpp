// velkor ports: what COM1..COM4 stand for on this machine, and which serial
// devices it has, so a user can find the name to give --port or to put in
// the [Ports] group of the configuration file.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Json.h"
#include "common/OptionTable.h"
#include "common/Paths.h"
#include "link/PortNames.h"
#include "link/PortScan.h"

namespace velkor::cli {

namespace {

const char* const PORTS_USAGE =
    "velkor ports [--json]                     list COM1..COM4 with the devices they resolve to, and\n"
    "                                          the serial devices present with their\n"
    "                                          /dev/serial/by-id names; --json: as one JSON object";

std::string JsonList(const std::vector<std::string>& items) {
  std::string list = "[";
  for (const std::string& item : items) list += (list.size() > 1 ? ", " : "") + JsonString(item);
  return list + "]";
}

// {"com": [{"name", "device", "configured", "present"}...],
//  "devices": [{"path", "byId": [...]}...], "config": path}
int PrintPortsJson() {
  std::string json = "{\"com\": [";
  for (const ComPort& port : OfferedComPorts()) {
    if (json.back() != '[') json += ", ";
    json += "{\"name\": " + JsonString(port.name) + ", \"device\": " + JsonString(port.device) +
            ", \"configured\": " + (port.configured ? "true" : "false") +
            ", \"present\": " + (port.present ? "true" : "false") + "}";
  }
  json += "], \"devices\": [";
  for (const SerialPortFound& port : ScanSerialPorts()) {
    if (json.back() != '[') json += ", ";
    json += "{\"path\": " + JsonString(port.device) + ", \"byId\": " + JsonList(port.stableNames) + "}";
  }
  json += "], \"config\": " + JsonString(ConfigFilePath()) + "}\n";
  std::fwrite(json.data(), 1, json.size(), stdout);
  return EXIT_OK;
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
  if (json) return PrintPortsJson();
  std::string configFile = ConfigFilePath();
  for (const ComPort& port : OfferedComPorts()) {
    std::string note;
    if (port.configured) note += "  (set in " + configFile + ")";
    if (!port.present) note += "  (not present)";
    std::printf("%s  %s%s\n", port.name.c_str(), port.device.c_str(), note.c_str());
  }

  std::vector<SerialPortFound> devices = ScanSerialPorts();
  if (devices.empty()) {
    std::printf("\nSerial devices present: none\n");
    return EXIT_OK;
  }
  std::printf("\nSerial devices present:\n");
  for (const SerialPortFound& port : devices) {
    std::string line = "  " + port.device;
    for (const std::string& stable : port.stableNames) line += "  " + stable;
    std::printf("%s\n", line.c_str());
  }
  return EXIT_OK;
}

}  // namespace

const CliCommand PORTS_COMMAND{"ports", PORTS_USAGE, RunPorts};

}  // namespace velkor::cli

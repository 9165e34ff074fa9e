// velkor ports: what COM1..COM4 stand for on this machine, and which serial
// devices it has, so a user can find the name to give --port or to put in
// the [Ports] group of the configuration file.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Json.h"
#include "common/Paths.h"
#include "link/SerialPort.h"

namespace velkor::cli {

namespace {

namespace fs = std::filesystem;

const char* const PORTS_USAGE =
    "velkor ports [--json]                     list COM1..COM4 with the devices they resolve to, and\n"
    "                                          the serial devices present with their\n"
    "                                          /dev/serial/by-id names; --json: as one JSON object";

constexpr int COM_PORTS_OFFERED = 4;  // the settings dialog offers COM1..COM4

// The kinds of device a controller cable shows up as: a built-in UART, a USB
// serial adapter, a USB modem-class adapter.
constexpr const char* DEVICE_FAMILIES[] = {"ttyS", "ttyUSB", "ttyACM"};

struct DeviceName {
  int family;  // index into DEVICE_FAMILIES
  long number;
};

bool ParseDeviceName(const std::string& name, DeviceName* parsed) {
  for (int family = 0; family < static_cast<int>(std::size(DEVICE_FAMILIES)); ++family) {
    std::string prefix = DEVICE_FAMILIES[family];
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    *parsed = {family, std::strtol(digits.c_str(), nullptr, 10)};
    return true;
  }
  return false;
}

// The kernel makes ttyS nodes for UARTs that may not be there; their sysfs
// type says 0 (unknown) then.
bool IsAbsentUart(const std::string& name) {
  std::ifstream type("/sys/class/tty/" + name + "/type");
  std::string value;
  return (type >> value) && value == "0";
}

std::vector<std::string> SerialDevicesPresent() {
  std::vector<std::pair<DeviceName, std::string>> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/dev", error)) {
    std::string name = entry.path().filename().string();
    DeviceName parsed{};
    if (!ParseDeviceName(name, &parsed) || IsAbsentUart(name)) continue;
    found.push_back({parsed, entry.path().string()});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first.family != b.first.family ? a.first.family < b.first.family : a.first.number < b.first.number;
  });
  std::vector<std::string> paths;
  for (const auto& device : found) paths.push_back(device.second);
  return paths;
}

// Device path -> its stable /dev/serial/by-id names.
std::map<std::string, std::vector<std::string>> StableNames() {
  std::map<std::string, std::vector<std::string>> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/dev/serial/by-id", error)) {
    fs::path target = fs::canonical(entry.path(), error);
    if (!error) names[target.string()].push_back(entry.path().string());
  }
  for (auto& device : names) std::sort(device.second.begin(), device.second.end());
  return names;
}

// One COM name as the list shows it.
struct ComPort {
  std::string name;
  std::string device;
  bool configured;  // set in the configuration file rather than the default
  bool present;
};

std::vector<ComPort> ComPorts() {
  std::vector<ComPort> ports;
  for (int n = 1; n <= COM_PORTS_OFFERED; ++n) {
    std::string com = "COM" + std::to_string(n);
    std::string device = ResolvePortName(com);
    std::error_code error;
    ports.push_back({com, device, !ReadConfigValue("Ports", com).value_or("").empty(), fs::exists(device, error)});
  }
  return ports;
}

std::string JsonList(const std::vector<std::string>& items) {
  std::string list = "[";
  for (const std::string& item : items) list += (list.size() > 1 ? ", " : "") + JsonString(item);
  return list + "]";
}

// {"com": [{"name", "device", "configured", "present"}...],
//  "devices": [{"path", "byId": [...]}...], "config": path}
int PrintPortsJson() {
  std::string json = "{\"com\": [";
  for (const ComPort& port : ComPorts()) {
    if (json.back() != '[') json += ", ";
    json += "{\"name\": " + JsonString(port.name) + ", \"device\": " + JsonString(port.device) +
            ", \"configured\": " + (port.configured ? "true" : "false") +
            ", \"present\": " + (port.present ? "true" : "false") + "}";
  }
  json += "], \"devices\": [";
  std::map<std::string, std::vector<std::string>> stableNames = StableNames();
  for (const std::string& device : SerialDevicesPresent()) {
    if (json.back() != '[') json += ", ";
    json += "{\"path\": " + JsonString(device) + ", \"byId\": " + JsonList(stableNames[device]) + "}";
  }
  json += "], \"config\": " + JsonString(ConfigFilePath()) + "}\n";
  std::fwrite(json.data(), 1, json.size(), stdout);
  return EXIT_OK;
}

int RunPorts(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--json") return PrintPortsJson();
  if (!args.empty()) {
    const std::string& extra = args[args[0] == "--json" ? 1 : 0];
    return UsageError("ports", (extra.rfind('-', 0) == 0 ? "unknown option '" : "unknown argument '") + extra + "'");
  }
  std::string configFile = ConfigFilePath();
  for (const ComPort& port : ComPorts()) {
    std::string note;
    if (port.configured) note += "  (set in " + configFile + ")";
    if (!port.present) note += "  (not present)";
    std::printf("%s  %s%s\n", port.name.c_str(), port.device.c_str(), note.c_str());
  }

  std::vector<std::string> devices = SerialDevicesPresent();
  if (devices.empty()) {
    std::printf("\nSerial devices present: none\n");
    return EXIT_OK;
  }
  std::printf("\nSerial devices present:\n");
  std::map<std::string, std::vector<std::string>> stableNames = StableNames();
  for (const std::string& device : devices) {
    std::string line = "  " + device;
    for (const std::string& stable : stableNames[device]) line += "  " + stable;
    std::printf("%s\n", line.c_str());
  }
  return EXIT_OK;
}

}  // namespace

const CliCommand PORTS_COMMAND{"ports", PORTS_USAGE, RunPorts};

}  // namespace velkor::cli

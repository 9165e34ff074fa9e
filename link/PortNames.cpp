/*
 * Translates between the port names users see and the devices that get opened. ResolvePortName()
 * is the centre: it asks the mappings of this run, then the configuration file, then falls back on
 * the default device. The mappings live in one process-wide map that MapPortForRun() fills, so
 * they have to be set before a name is resolved.
 */
#include "link/PortNames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "common/Paths.h"
#include "link/PortScan.h"

namespace velkor {

namespace {

constexpr std::string_view COM_PREFIX = "COM";
constexpr std::string_view DEVICE_NAMESPACE = "\\\\.\\";

// Start-up mappings of this process; only the UI thread's start-up writes it.
std::map<std::string, std::string>& RunPortMap() {
  static std::map<std::string, std::string> map;
  return map;
}

}  // namespace

// Case matters here: "COM3" gives 3 and "COM007" gives 7, while "com3", "COM" and "COM3x" give 0.
int ComPortNumber(std::string_view name) {
  if (name.size() <= COM_PREFIX.size() || !name.starts_with(COM_PREFIX)) return 0;
  const std::string_view digits = name.substr(COM_PREFIX.size());
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return std::atoi(std::string(digits).c_str());
}

std::string ComDevicePath(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // The upper-case copy serves the test alone; the result keeps the caller's spelling, so "com5"
  // becomes "\\.\com5".
  if (ComPortNumber(upper) <= 0) return name;
  return std::string(DEVICE_NAMESPACE) + name;
}

std::string WithoutDeviceNamespace(const std::string& name) {
  return name.starts_with(DEVICE_NAMESPACE) ? name.substr(DEVICE_NAMESPACE.size()) : name;
}

int SettingsPortNumber(std::string_view portText) {
  if (portText.size() <= COM_PREFIX.size()) return 0;
  // The first three characters are skipped unchecked: "LPT2" gives 2, and "/dev/ttyS3" gives 0
  // because "v/ttyS3" does not start with a number.
  return std::atoi(std::string(portText.substr(COM_PREFIX.size())).c_str());
}

std::optional<std::pair<std::string, std::string>> ParsePortMapping(std::string_view text) {
  // Split at the first equals sign, so the device part may contain further ones.
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view name = text.substr(0, equals);
  const std::string_view device = text.substr(equals + 1);
  // The run's mappings are looked up by exact text, so "COM01" would be stored under a key that
  // "COM1" never finds.
  const bool leadingZero = name.size() > COM_PREFIX.size() && name[COM_PREFIX.size()] == '0';
  if (ComPortNumber(name) <= 0 || leadingZero || device.empty()) return std::nullopt;
  return std::make_pair(std::string(name), std::string(device));
}

bool MapPortForRun(const std::string& comName, const std::string& device) {
  if (ComPortNumber(comName) <= 0 || device.empty()) return false;
  // A second mapping of the same name replaces the first.
  RunPortMap()[comName] = device;
  return true;
}

void ForgetPortsMappedForRun() { RunPortMap().clear(); }

std::string ResolvePortName(const std::string& portName) {
  int n = ComPortNumber(portName);
  // Device paths leave here unchanged, and so does "COM0", since port numbers start at 1.
  if (n <= 0) return portName;
  if (auto mapped = RunPortMap().find(portName); mapped != RunPortMap().end()) return mapped->second;
  if (std::optional<std::string> configured = ConfiguredPort(portName)) return *configured;
  return DefaultComDevice(n);
}

std::optional<std::string> ConfiguredPort(const std::string& comName) {
  std::optional<std::string> device = ReadConfigValue("Ports", comName);
  // An empty entry counts as none, which lets ResolvePortName() go on to the default device.
  if (!device || device->empty()) return std::nullopt;
  return device;
}

std::vector<ComPort> OfferedComPorts() {
  std::vector<ComPort> ports;
  for (int n = 1; n <= COM_PORTS_OFFERED; ++n) {
    std::string com = "COM" + std::to_string(n);
    std::string device = ResolvePortName(com);
    // The configured flag asks the file alone, while presence is tested on the resolved device,
    // which may come from a mapping of this run.
    ports.push_back({com, device, ConfiguredPort(com).has_value(), SerialDeviceExists(device)});
  }
  return ports;
}

}  // namespace velkor

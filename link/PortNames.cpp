#include "link/PortNames.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/Paths.h"

namespace velkor {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view COM_PREFIX = "COM";

// Start-up mappings of this process; only the UI thread's start-up writes it.
std::map<std::string, std::string>& RunPortMap() {
  static std::map<std::string, std::string> map;
  return map;
}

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

}  // namespace

int ComPortNumber(std::string_view name) {
  if (name.size() <= COM_PREFIX.size() || !name.starts_with(COM_PREFIX)) return 0;
  const std::string_view digits = name.substr(COM_PREFIX.size());
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return std::atoi(std::string(digits).c_str());
}

int SettingsPortNumber(std::string_view portText) {
  if (portText.size() <= COM_PREFIX.size()) return 0;
  return std::atoi(std::string(portText.substr(COM_PREFIX.size())).c_str());
}

std::optional<std::pair<std::string, std::string>> ParsePortMapping(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view name = text.substr(0, equals);
  const std::string_view device = text.substr(equals + 1);
  const bool leadingZero = name.size() > COM_PREFIX.size() && name[COM_PREFIX.size()] == '0';
  if (ComPortNumber(name) <= 0 || leadingZero || device.empty()) return std::nullopt;
  return std::make_pair(std::string(name), std::string(device));
}

bool MapPortForRun(const std::string& comName, const std::string& device) {
  if (ComPortNumber(comName) <= 0 || device.empty()) return false;
  RunPortMap()[comName] = device;
  return true;
}

void ForgetPortsMappedForRun() { RunPortMap().clear(); }

std::string ResolvePortName(const std::string& portName) {
  int n = ComPortNumber(portName);
  if (n <= 0) return portName;
  if (auto mapped = RunPortMap().find(portName); mapped != RunPortMap().end()) return mapped->second;
  if (std::optional<std::string> configured = ConfiguredPort(portName)) return *configured;
  return "/dev/ttyS" + std::to_string(n - 1);
}

std::optional<std::string> ConfiguredPort(const std::string& comName) {
  std::optional<std::string> device = ReadConfigValue("Ports", comName);
  if (!device || device->empty()) return std::nullopt;
  return device;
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

std::map<std::string, std::vector<std::string>> StableDeviceNames() {
  std::map<std::string, std::vector<std::string>> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/dev/serial/by-id", error)) {
    fs::path target = fs::canonical(entry.path(), error);
    if (!error) names[target.string()].push_back(entry.path().string());
  }
  for (auto& device : names) std::sort(device.second.begin(), device.second.end());
  return names;
}

std::vector<ComPort> OfferedComPorts() {
  std::vector<ComPort> ports;
  for (int n = 1; n <= COM_PORTS_OFFERED; ++n) {
    std::string com = "COM" + std::to_string(n);
    std::string device = ResolvePortName(com);
    std::error_code error;
    ports.push_back({com, device, ConfiguredPort(com).has_value(), fs::exists(device, error)});
  }
  return ports;
}

}  // namespace velkor

#include "link/PortScan.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace velkor {

namespace {

namespace fs = std::filesystem;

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

// Device path -> its stable /dev/serial/by-id names, sorted.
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

}  // namespace

std::vector<SerialPortFound> ScanSerialPorts() {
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
  std::map<std::string, std::vector<std::string>> stableNames = StableDeviceNames();
  std::vector<SerialPortFound> ports;
  for (const auto& device : found) ports.push_back({device.second, {}, stableNames[device.second]});
  return ports;
}

std::string DefaultComDevice(int n) { return "/dev/ttyS" + std::to_string(n - 1); }

bool SerialDeviceExists(const std::string& device) {
  std::error_code error;
  return fs::exists(device, error);
}

}  // namespace velkor

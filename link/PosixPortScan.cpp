#include "link/PosixPortScan.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace velkor {

namespace {

namespace fs = std::filesystem;

// The kinds of device a controller cable shows up as: a built-in UART, a USB
// serial adapter, a USB modem-class adapter.
constexpr const char* DEVICE_FAMILIES[] = {"ttyS", "ttyUSB", "ttyACM"};

// From a tty's device in sysfs up to the USB device that names the adapter:
// the serial port of a USB serial adapter, its interface, the device.
constexpr int DESCRIPTION_LEVELS = 3;
// The strings a USB device and interface name themselves with, the device's
// first: it is what the adapter's box and the system's device list show.
constexpr const char* DESCRIPTION_FILES[] = {"product", "interface"};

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

std::string FirstLineOf(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

// The kernel makes ttyS nodes for UARTs that may not be there; their sysfs
// type says 0 (unknown) then.
bool IsAbsentUart(const fs::path& sysTty) { return FirstLineOf(sysTty / "type") == "0"; }

// The sysfs folders from the tty's device up to the USB device that holds
// it (the one with a vendor id), at most DESCRIPTION_LEVELS: never as far
// as the hub or controller above the adapter, whose names are not its own.
std::vector<fs::path> AdapterLevels(const fs::path& sysTty) {
  std::error_code error;
  fs::path level = fs::canonical(sysTty / "device", error);
  std::vector<fs::path> levels;
  if (error) return levels;
  for (int up = 0; up < DESCRIPTION_LEVELS; ++up, level = level.parent_path()) {
    levels.push_back(level);
    if (fs::exists(level / "idVendor", error)) break;
  }
  return levels;
}

// What the adapter behind the tty calls itself, or empty (a built-in UART).
std::string Description(const fs::path& sysTty) {
  const std::vector<fs::path> levels = AdapterLevels(sysTty);
  for (const char* file : DESCRIPTION_FILES) {
    for (const fs::path& level : levels) {
      std::string text = FirstLineOf(level / file);
      if (!text.empty()) return text;
    }
  }
  return {};
}

// Canonical device path -> its stable /dev/serial/by-id names, sorted.
std::map<std::string, std::vector<std::string>> StableDeviceNames(const fs::path& byId) {
  std::map<std::string, std::vector<std::string>> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(byId, error)) {
    fs::path target = fs::canonical(entry.path(), error);
    if (!error) names[target.string()].push_back(entry.path().string());
  }
  for (auto& device : names) std::sort(device.second.begin(), device.second.end());
  return names;
}

}  // namespace

std::vector<SerialPortFound> ScanSerialPortsUnder(const std::string& root) {
  const fs::path dev = root + "/dev";
  const fs::path sysTty = root + "/sys/class/tty";
  std::vector<std::pair<DeviceName, fs::path>> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dev, error)) {
    const std::string name = entry.path().filename().string();
    DeviceName parsed{};
    if (!ParseDeviceName(name, &parsed) || IsAbsentUart(sysTty / name)) continue;
    found.push_back({parsed, entry.path()});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first.family != b.first.family ? a.first.family < b.first.family : a.first.number < b.first.number;
  });
  std::map<std::string, std::vector<std::string>> stableNames = StableDeviceNames(dev / "serial" / "by-id");
  std::vector<SerialPortFound> ports;
  for (const auto& [name, path] : found) {
    const std::string canonical = fs::weakly_canonical(path, error).string();
    ports.push_back({path.string(), Description(sysTty / path.filename()), stableNames[canonical]});
  }
  return ports;
}

std::vector<SerialPortFound> ScanSerialPorts() { return ScanSerialPortsUnder(""); }

std::string DefaultComDevice(int n) { return "/dev/ttyS" + std::to_string(n - 1); }

bool SerialDeviceExists(const std::string& device) {
  std::error_code error;
  return fs::exists(device, error);
}

}  // namespace velkor

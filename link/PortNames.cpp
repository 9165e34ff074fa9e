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

int ComPortNumber(std::string_view name) {
  if (name.size() <= COM_PREFIX.size() || !name.starts_with(COM_PREFIX)) return 0;
  const std::string_view digits = name.substr(COM_PREFIX.size());
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return std::atoi(std::string(digits).c_str());
}

std::string ComDevicePath(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (ComPortNumber(upper) <= 0) return name;
  return std::string(DEVICE_NAMESPACE) + name;
}

std::string WithoutDeviceNamespace(const std::string& name) {
  return name.starts_with(DEVICE_NAMESPACE) ? name.substr(DEVICE_NAMESPACE.size()) : name;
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

std::optional<std::string> FirstPortMappedForRun() {
  // By number, not as text: COM2 comes before COM10.
  std::optional<std::string> first;
  for (const auto& mapping : RunPortMap())
    if (!first || ComPortNumber(mapping.first) < ComPortNumber(*first)) first = mapping.first;
  return first;
}

void ForgetPortsMappedForRun() { RunPortMap().clear(); }

std::string ResolvePortName(const std::string& portName) {
  int n = ComPortNumber(portName);
  if (n <= 0) return portName;
  if (auto mapped = RunPortMap().find(portName); mapped != RunPortMap().end()) return mapped->second;
  if (std::optional<std::string> configured = ConfiguredPort(portName)) return *configured;
  if (n > COM_PORTS_OFFERED) {
    for (const ComPort& port : OfferedComPorts())
      if (port.name == portName) return port.device;
  }
  return DefaultComDevice(n);
}

std::optional<std::string> ConfiguredPort(const std::string& comName) {
  std::optional<std::string> device = ReadConfigValue("Ports", comName);
  if (!device || device->empty()) return std::nullopt;
  return device;
}

namespace {

constexpr std::string_view LABEL_DASH = " \u2014 ";

bool NamedForDevice(const std::string& comName) {
  return RunPortMap().count(comName) > 0 || ConfiguredPort(comName).has_value();
}

bool LeadsTo(const std::string& device, const SerialPortFound& port) {
  return device == port.device ||
         std::find(port.stableNames.begin(), port.stableNames.end(), device) != port.stableNames.end();
}

const SerialPortFound* PortLeadingTo(const std::string& device, const std::vector<SerialPortFound>& present) {
  for (const SerialPortFound& port : present)
    if (LeadsTo(device, port)) return &port;
  return nullptr;
}

bool Listed(const SerialPortFound& port, const std::vector<ComPort>& ports) {
  return std::any_of(ports.begin(), ports.end(), [&](const ComPort& com) { return LeadsTo(com.device, port); });
}

// The next COMn from `*number` on that nothing else names.
std::string NextFreeComName(int* number) {
  while (NamedForDevice("COM" + std::to_string(*number))) ++*number;
  return "COM" + std::to_string((*number)++);
}

}  // namespace

std::vector<ComPort> OfferedComPorts(const std::vector<SerialPortFound>& present) {
  std::vector<ComPort> ports;
  for (int n = 1; n <= COM_PORTS_OFFERED; ++n) {
    std::string com = "COM" + std::to_string(n);
    std::string device = ResolvePortName(com);
    const SerialPortFound* found = PortLeadingTo(device, present);
    ports.push_back({com, device, ConfiguredPort(com).has_value(), found || SerialDeviceExists(device),
                     found ? found->description : "", found ? found->stableNames : std::vector<std::string>{}});
  }
  int next = COM_PORTS_OFFERED + 1;
  for (const SerialPortFound& port : present) {
    if (Listed(port, ports)) continue;
    std::string name = ComPortNumber(port.device) > 0 ? port.device : NextFreeComName(&next);
    ports.push_back({name, port.device, false, true, port.description, port.stableNames});
  }
  return ports;
}

std::vector<ComPort> OfferedComPorts() { return OfferedComPorts(ScanSerialPorts()); }

std::string PortLabel(const ComPort& port) {
  if (ComPortNumber(port.name) <= COM_PORTS_OFFERED) return port.name;
  std::string label = port.name + std::string(LABEL_DASH);
  return port.description.empty() ? label + port.device : label + port.description + " (" + port.device + ")";
}

std::string PortNameOfLabel(const std::string& text) {
  if (text == SIM_PORT_LABEL) return SIM_PORT_NAME;
  const std::size_t dash = text.find(LABEL_DASH);
  if (dash != std::string::npos && ComPortNumber(text.substr(0, dash)) > 0) return text.substr(0, dash);
  return text;
}

std::string PortShownAs(const std::string& name) { return name == SIM_PORT_NAME ? SIM_PORT_LABEL : name; }

std::string PortToOpen(const std::string& portText) {
  if (portText == SIM_PORT_NAME || portText.find_first_of("/\\") != std::string::npos) return portText;
  return "COM" + std::to_string(SettingsPortNumber(portText));
}

}  // namespace velkor

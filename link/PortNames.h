#pragma once
// Port names and the devices behind them: "COMn" as the desktop program's
// settings name a port, the [Ports] group of the configuration file that
// maps it to a device.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkor {

// The number n of a port name "COMn" (only digits after "COM"), or 0 for any
// other text, which names a device.
int ComPortNumber(std::string_view name);

// The name the Windows communications calls open for a port name: "COMn",
// in any case, goes into the device namespace ("COM10" -> "\\.\COM10"),
// without which COM10 and above are not found; any other name, one already
// in the namespace included, stays as it is.
std::string ComDevicePath(const std::string& name);
// "\\.\COM5" -> "COM5": a name out of the device namespace; any other as
// it is.
std::string WithoutDeviceNamespace(const std::string& name);

// The number the serial settings take from the port text the user chose or
// typed: atoi of what follows its first three characters, so "COM2" gives 2,
// "COM10" 10, and a text of three characters or fewer 0.
int SettingsPortNumber(std::string_view portText);

// "COMn=DEVICE" as the desktop program's --port takes it: the name (n >= 1,
// written without leading zeros, as the settings show it) and the device;
// nothing when the text is not of that form or DEVICE is empty.
std::optional<std::pair<std::string, std::string>> ParsePortMapping(std::string_view text);

// "COMn" -> the device mapped for this run (MapPortForRun), else the [Ports]
// entry COMn of the configuration file, else /dev/ttyS<n-1>; any other text
// is taken as a device path as it is.
std::string ResolvePortName(const std::string& portName);

// The device the [Ports] group of the configuration file gives `comName`,
// or nothing when it has no entry or an empty one.
std::optional<std::string> ConfiguredPort(const std::string& comName);

// Makes the port name `comName` ("COMn") lead to `device` until the process
// ends, ahead of the configuration file, which stays untouched: how a start
// against a simulated controller reaches it without the user's settings
// changing. False, and nothing mapped, when `comName` is not of the form COMn
// with n >= 1 or `device` is empty.
bool MapPortForRun(const std::string& comName, const std::string& device);
// Drops every mapping of MapPortForRun: for a process that starts the program
// more than once (the GUI tests).
void ForgetPortsMappedForRun();

// The settings dialog offers COM1..COM4.
constexpr int COM_PORTS_OFFERED = 4;

// One offered COM name and where it leads.
struct ComPort {
  std::string name;    // COMn
  std::string device;  // as ResolvePortName gives it
  bool configured;     // set in the configuration file rather than the default
  bool present;        // the device exists
};

// COM1..COM4, in order.
std::vector<ComPort> OfferedComPorts();

}  // namespace velkor

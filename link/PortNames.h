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
// entry COMn of the configuration file, else (beyond COM4) the device
// present that OfferedComPorts lists under that name, else /dev/ttyS<n-1>;
// any other text is taken as a device path as it is.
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
// The lowest port name mapped by MapPortForRun, or nothing.
std::optional<std::string> FirstPortMappedForRun();
// Drops every mapping of MapPortForRun: for a process that starts the program
// more than once (the GUI tests).
void ForgetPortsMappedForRun();

// The settings dialog offers COM1..COM4, then the serial devices present
// that none of them leads to.
constexpr int COM_PORTS_OFFERED = 4;

// The simulated controller built into the programs: the port name that opens
// it (velkor --port sim, VelkorPC --port COM1=sim) and how the serial
// settings list it.
constexpr const char* SIM_PORT_NAME = "sim";
constexpr const char* SIM_PORT_LABEL = "模拟控制器";

struct SerialPortFound;

// One offered COM name and where it leads.
struct ComPort {
  std::string name;    // COMn
  std::string device;  // as ResolvePortName gives it
  bool configured;     // set in the configuration file rather than the default
  bool present;        // the device exists
  std::string description;               // what the adapter calls itself; empty when unknown
  std::vector<std::string> stableNames;  // /dev/serial/by-id names of the device
};

// COM1..COM4 in order, then every port of `present` that none of them leads
// to: under its own name where the system names ports COMn (Windows), else
// as COM5, COM6, ... in the order of `present`, skipping the names that the
// configuration file or a mapping for the run give a device of their own.
std::vector<ComPort> OfferedComPorts(const std::vector<SerialPortFound>& present);
// The same for the ports this machine has now (ScanSerialPorts).
std::vector<ComPort> OfferedComPorts();

// How the serial settings list a port: COM1..COM4 by name alone, a device
// beyond them as "COM5 — USB-SERIAL CH340 (/dev/ttyUSB0)", or
// "COM5 — /dev/ttyUSB0" when it has no description.
std::string PortLabel(const ComPort& port);
// The port name that a text of the settings' port list stands for: "COM5"
// for the label above, SIM_PORT_NAME for SIM_PORT_LABEL, a typed text as it
// is.
std::string PortNameOfLabel(const std::string& text);
// What the serial settings show for the port name `name`: SIM_PORT_LABEL
// for SIM_PORT_NAME, else the name.
std::string PortShownAs(const std::string& name);

// What the serial settings' port text opens: the simulated controller, a
// device path typed as such (it holds a slash), or else COMn with n as
// SettingsPortNumber reads it.
std::string PortToOpen(const std::string& portText);

}  // namespace velkor

#pragma once
// What the operating system knows of this machine's serial ports. One
// implementation per platform, chosen by the build: /dev and sysfs on Linux
// (PosixPortScan.cpp), the COM ports with their friendly names on Windows
// (Win32PortScan.cpp).

#include <string>
#include <vector>

namespace velkor {

// One serial port present.
struct SerialPortFound {
  std::string device;       // what the serial device opens: "/dev/ttyUSB0", "COM5"
  std::string description;  // what the adapter calls itself ("USB-SERIAL CH340"); empty when unknown
  std::vector<std::string> stableNames;  // names that survive re-plugging (/dev/serial/by-id/...), sorted
};

// Every serial port present that a controller cable shows up as (built-in
// UARTs that are really there, USB serial and USB modem-class adapters),
// ordered by kind, then number.
std::vector<SerialPortFound> ScanSerialPorts();

// The device "COMn" (n >= 1) stands for when nothing maps it elsewhere:
// /dev/ttyS<n-1> on Linux, COMn itself on Windows.
std::string DefaultComDevice(int n);

// Whether `device` names a port that is there now.
bool SerialDeviceExists(const std::string& device);

}  // namespace velkor

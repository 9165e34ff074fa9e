#pragma once
// The serial settings kept from one start to the next: the group "[Serial]"
// of the configuration file, with Port= the port name as the settings hold
// it (COMn, a device path, or SIM_PORT_NAME) and Baud= the baud rate.

#include <string>

namespace velkor {

constexpr const char* SERIAL_GROUP = "Serial";
// The rates the settings offer, in the order of their list.
constexpr int SERIAL_BAUD_RATES[] = {9600, 4800, 19200};

struct SerialSettings {
  std::string port = "COM1";
  int baud = 9600;
};

// The settings kept; the default for what the file lacks or holds wrongly
// (an empty port, a rate not offered).
SerialSettings ReadSerialSettings();
// Keeps `settings`, creating the configuration folder if needed. False with
// a reason when it cannot be written; the file is then as it was.
bool WriteSerialSettings(const SerialSettings& settings, std::string* reason);

// What a start begins with: the settings kept, with the port of this run's
// mapping (VelkorPC --port COMn=DEVICE) in place of the port kept when there
// is one, so that a start against a given device uses it.
SerialSettings StartSerialSettings();

}  // namespace velkor

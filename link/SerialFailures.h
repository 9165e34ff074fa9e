#pragma once
// Why a serial device could not be opened, in the same words on every
// system: each platform's device maps its own error codes onto these.

#include <string>

namespace velkor {

enum class SerialFailure {
  NO_SUCH_DEVICE,
  PERMISSION_DENIED,
  BUSY,
  NOT_A_SERIAL_DEVICE,
};

// The short reason the user reads after the port's name.
std::string SerialFailureText(SerialFailure failure);

// A baud rate the device cannot be set to.
std::string UnsupportedBaudText(int baud);

// The line settings were refused; `detail` is the system's own words.
std::string LineSettingsRefusedText(const std::string& detail);

}  // namespace velkor

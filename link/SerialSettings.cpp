/*
 * Reads and writes the port and baud rate as text values in one configuration group. Reading
 * starts from the struct's defaults and replaces each only with a usable value, so one bad entry
 * does not spoil the other.
 */
#include "link/SerialSettings.h"

#include <algorithm>
#include <optional>

#include "common/Paths.h"
#include "link/PortNames.h"

namespace velkor {

namespace {

constexpr const char* PORT_KEY = "Port";
constexpr const char* BAUD_KEY = "Baud";

bool IsOfferedBaud(const std::string& text) {
  // Compares text, not numbers: "09600" is refused although it equals 9600. Only exact decimal
  // forms pass, so the later std::stoi cannot throw.
  return std::any_of(std::begin(SERIAL_BAUD_RATES), std::end(SERIAL_BAUD_RATES),
                     [&](int baud) { return text == std::to_string(baud); });
}

}  // namespace

SerialSettings ReadSerialSettings() {
  SerialSettings settings;
  const std::optional<std::string> port = ReadConfigValue(SERIAL_GROUP, PORT_KEY);
  if (port && !port->empty()) settings.port = *port;
  const std::optional<std::string> baud = ReadConfigValue(SERIAL_GROUP, BAUD_KEY);
  if (baud && IsOfferedBaud(*baud)) settings.baud = std::stoi(*baud);
  return settings;
}

bool WriteSerialSettings(const SerialSettings& settings, std::string* reason) {
  const IniEntries entries{{PORT_KEY, settings.port}, {BAUD_KEY, std::to_string(settings.baud)}};
  return WriteConfigGroup(SERIAL_GROUP, entries, reason);
}

SerialSettings StartSerialSettings() {
  SerialSettings settings = ReadSerialSettings();
  // Changes only the returned copy. A caller that writes this result back would also keep the
  // mapped port.
  if (std::optional<std::string> mapped = FirstPortMappedForRun()) settings.port = *mapped;
  return settings;
}

}  // namespace velkor

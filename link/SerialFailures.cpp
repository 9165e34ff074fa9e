/*
 * Words the reasons shown when a serial port cannot be opened or set up: fixed texts come from a
 * table, the others are built around the caller's detail.
 */
#include "link/SerialFailures.h"

namespace velkor {

namespace {

struct FailureText {
  SerialFailure failure;
  const char* text;
};

constexpr FailureText FAILURE_TEXTS[] = {
    {SerialFailure::NO_SUCH_DEVICE, "no such device"},
    {SerialFailure::PERMISSION_DENIED, "permission denied (join the dialout group: sudo usermod -aG dialout $USER)"},
    {SerialFailure::BUSY, "device busy (used by another program)"},
    {SerialFailure::NOT_A_SERIAL_DEVICE, "not a serial device"},
};

}  // namespace

// A value without a row yields an empty text, so a new SerialFailure needs one in FAILURE_TEXTS.
std::string SerialFailureText(SerialFailure failure) {
  for (const FailureText& entry : FAILURE_TEXTS) {
    if (entry.failure == failure) return entry.text;
  }
  return {};
}

std::string UnsupportedBaudText(int baud) { return "unsupported baud rate " + std::to_string(baud); }

std::string LineSettingsRefusedText(const std::string& detail) { return "cannot configure the line: " + detail; }

}  // namespace velkor

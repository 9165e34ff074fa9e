#include "link/PortNames.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// COM10 and above are only found in the device namespace; a name that is
// there already, or is no COM name, is opened as given.
TEST(ComDevicePathTest, PutsComNamesOfAnyCaseIntoTheDeviceNamespace) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"COM1", "\\\\.\\COM1"},          {"COM10", "\\\\.\\COM10"},       {"COM255", "\\\\.\\COM255"},
      {"com5", "\\\\.\\com5"},          {"\\\\.\\COM5", "\\\\.\\COM5"},  {"\\\\.\\COM12", "\\\\.\\COM12"},
      {"COM", "COM"},                   {"COMX", "COMX"},                {"COM1X", "COM1X"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"C:\\port", "C:\\port"},
  };
  for (const auto& c : cases) EXPECT_EQ(ComDevicePath(c.name), c.path) << c.name;
}

TEST(ComDevicePathTest, TakesANameOutOfTheDeviceNamespace) {
  EXPECT_EQ(WithoutDeviceNamespace("\\\\.\\COM12"), "COM12");
  EXPECT_EQ(WithoutDeviceNamespace("COM12"), "COM12");
  EXPECT_EQ(WithoutDeviceNamespace("\\\\?\\C:\\x"), "\\\\?\\C:\\x");
}

}  // namespace
}  // namespace velkor

// The ports the serial settings and velkor ports offer, from a device tree
// laid out in a folder as Linux shows it (/dev, /dev/serial/by-id, sysfs);
// the names the settings' texts stand for; the serial settings kept from one
// start to the next.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "link/PortNames.h"
#include "link/PosixPortScan.h"
#include "link/SerialSettings.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Names = std::vector<std::string>;

constexpr const char* CH340_BY_ID = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";

// A machine with a built-in UART (ttyS0), a UART node with nothing behind it
// (ttyS1), a CH340 adapter known by its product string and a stable name
// (ttyUSB0), one port of a multi-port adapter known by its interface string
// alone (ttyUSB1), an adapter sysfs says nothing about (ttyUSB2), a
// modem-class board (ttyACM0), one known by its interface alone (ttyACM1:
// the host controller above it has a product string that is not the
// board's), and ttys that are no serial ports.
class FakeDeviceTree {
 public:
  FakeDeviceTree() {
    for (const char* node : {"ttyS0", "ttyS1", "ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyACM0", "ttyACM1", "tty", "tty1", "ttyS"})
      File("dev/" + std::string(node), "");
    Link("dev/serial/by-id/usb-1a86_USB_Serial-if00-port0", "../../ttyUSB0");
    File("sys/class/tty/ttyS0/type", "4\n");
    Link("sys/class/tty/ttyS0/device", "../../../devices/pnp0/00:01");
    File("sys/devices/pnp0/00:01/id", "PNP0501\n");
    File("sys/class/tty/ttyS1/type", "0\n");
    File("sys/devices/pci0000:00/usb1/1-1/product", "USB-SERIAL CH340\n");
    File("sys/devices/pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0/port_number", "0\n");
    Link("sys/class/tty/ttyUSB0/device", "../../../devices/pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0");
    File("sys/devices/pci0000:00/usb1/1-2/1-2:1.1/interface", "FT4232H port B\n");
    File("sys/devices/pci0000:00/usb1/1-2/1-2:1.1/ttyUSB1/port_number", "1\n");
    Link("sys/class/tty/ttyUSB1/device", "../../../devices/pci0000:00/usb1/1-2/1-2:1.1/ttyUSB1");
    File("sys/devices/pci0000:00/usb1/product", "xHCI Host Controller\n");
    File("sys/devices/pci0000:00/usb1/1-1/idVendor", "1a86\n");
    File("sys/devices/pci0000:00/usb1/1-2/idVendor", "0403\n");
    File("sys/devices/pci0000:00/usb1/1-3/idVendor", "2341\n");
    File("sys/devices/pci0000:00/usb1/1-3/product", "Arduino Uno\n");
    File("sys/devices/pci0000:00/usb1/1-3/1-3:1.0/interface", "CDC Abstract Control Model\n");
    Link("sys/class/tty/ttyACM0/device", "../../../devices/pci0000:00/usb1/1-3/1-3:1.0");
    File("sys/devices/pci0000:00/usb1/1-4/idVendor", "1209\n");
    File("sys/devices/pci0000:00/usb1/1-4/1-4:1.0/interface", "CDC ACM port\n");
    Link("sys/class/tty/ttyACM1/device", "../../../devices/pci0000:00/usb1/1-4/1-4:1.0");
  }

  std::string Path(const std::string& relative) const { return m_root.File(relative); }
  const std::string& Root() const { return m_root.path(); }

 private:
  void File(const std::string& relative, const std::string& bytes) {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    test::WriteFileBytes(Path(relative), bytes);
  }
  void Link(const std::string& relative, const std::string& target) {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    fs::create_symlink(target, Path(relative));
  }

  TempDir m_root;
};

// Each test has a configuration folder of its own and no port mapped.
class PortListTest : public ::testing::Test {
 protected:
  PortListTest() { ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1); }
  ~PortListTest() override {
    ForgetPortsMappedForRun();
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void Configure(const std::string& text) {
    fs::create_directories(m_config.File("VelkorPC"));
    test::WriteFileBytes(m_config.File("VelkorPC/VelkorPC.conf"), text);
  }

  TempDir m_config;
  FakeDeviceTree m_tree;
};

TEST_F(PortListTest, ScanFindsTheSerialDevicesWithTheirDescriptionsAndStableNames) {
  const std::vector<SerialPortFound> found = ScanSerialPortsUnder(m_tree.Root());
  ASSERT_EQ(found.size(), 6u);
  const struct {
    const char* device;
    const char* description;
    Names stableNames;
  } expected[] = {
      {"dev/ttyS0", "", {}},
      {"dev/ttyUSB0", "USB-SERIAL CH340", {m_tree.Path(CH340_BY_ID + 1)}},
      {"dev/ttyUSB1", "FT4232H port B", {}},
      {"dev/ttyUSB2", "", {}},
      {"dev/ttyACM0", "Arduino Uno", {}},
      {"dev/ttyACM1", "CDC ACM port", {}},
  };
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].device, m_tree.Path(expected[i].device)) << i;
    EXPECT_EQ(found[i].description, expected[i].description) << i;
    EXPECT_EQ(found[i].stableNames, expected[i].stableNames) << i;
  }
}

// COM1..COM4 first, as they resolve; then every device none of them leads
// to, numbered from COM5 on past the names the configuration gives a device
// of its own. A device reached through its stable name is not listed twice.
TEST_F(PortListTest, DevicesBeyondCom4GetTheNextFreeComNamesAndReadableLabels) {
  Configure("[Ports]\nCOM2=" + m_tree.Path(CH340_BY_ID + 1) + "\nCOM6=/dev/elsewhere\n");
  ASSERT_TRUE(MapPortForRun("COM1", m_tree.Path("dev/ttyS0")));
  const std::vector<ComPort> ports = OfferedComPorts(ScanSerialPortsUnder(m_tree.Root()));

  Names names, labels;
  for (const ComPort& port : ports) {
    names.push_back(port.name);
    labels.push_back(PortLabel(port));
  }
  EXPECT_EQ(names, (Names{"COM1", "COM2", "COM3", "COM4", "COM5", "COM7", "COM8", "COM9"}));
  EXPECT_EQ(labels, (Names{"COM1", "COM2", "COM3", "COM4", "COM5 \u2014 FT4232H port B (" + m_tree.Path("dev/ttyUSB1") + ")",
                           "COM7 \u2014 " + m_tree.Path("dev/ttyUSB2"),
                           "COM8 \u2014 Arduino Uno (" + m_tree.Path("dev/ttyACM0") + ")",
                           "COM9 \u2014 CDC ACM port (" + m_tree.Path("dev/ttyACM1") + ")"}));
  ASSERT_EQ(ports.size(), 8u);
  EXPECT_EQ(ports[1].device, m_tree.Path(CH340_BY_ID + 1));
  EXPECT_TRUE(ports[1].configured);
  EXPECT_TRUE(ports[1].present);
  EXPECT_EQ(ports[1].description, "USB-SERIAL CH340");
  EXPECT_FALSE(ports[4].configured);
  EXPECT_TRUE(ports[4].present);
  EXPECT_EQ(ports[6].device, m_tree.Path("dev/ttyACM0"));
}

TEST_F(PortListTest, TheSettingsTextsStandForThePortsTheyName) {
  const struct {
    const char* text;
    const char* name;    // PortNameOfLabel
    const char* opened;  // PortToOpen of that name
  } cases[] = {
      {"COM5 \u2014 USB-SERIAL CH340 (/dev/ttyUSB0)", "COM5", "COM5"},
      {"COM12 \u2014 /dev/ttyUSB3", "COM12", "COM12"},
      {"\u6a21\u62df\u63a7\u5236\u5668", "sim", "sim"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"COM7", "COM7", "COM7"},
      {"COM3x", "COM3x", "COM3"},
      {"USB0", "USB0", "COM0"},
      {"my \u2014 port", "my \u2014 port", "COM0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PortNameOfLabel(c.text), c.name) << c.text;
    EXPECT_EQ(PortToOpen(c.name), c.opened) << c.text;
  }
  EXPECT_EQ(PortShownAs("sim"), "\u6a21\u62df\u63a7\u5236\u5668");
  EXPECT_EQ(PortShownAs("COM2"), "COM2");
}

// What one start keeps, the next one starts with; a mapping for the run
// names the port of that run only.
TEST_F(PortListTest, SerialSettingsKeptAreTheNextStartsAndAMappingWinsForItsRun) {
  SerialSettings first = StartSerialSettings();
  EXPECT_EQ(first.port, "COM1");
  EXPECT_EQ(first.baud, 9600);

  std::string reason;
  ASSERT_TRUE(WriteSerialSettings({"sim", 19200}, &reason)) << reason;
  EXPECT_EQ(test::ReadFileBytes(m_config.File("VelkorPC/VelkorPC.conf")), "[Serial]\nPort=sim\nBaud=19200\n");
  SerialSettings next = StartSerialSettings();
  EXPECT_EQ(next.port, "sim");
  EXPECT_EQ(next.baud, 19200);

  ASSERT_TRUE(MapPortForRun("COM12", "/dev/pts/9"));
  ASSERT_TRUE(MapPortForRun("COM3", "/dev/pts/8"));
  SerialSettings mapped = StartSerialSettings();
  EXPECT_EQ(mapped.port, "COM3");
  EXPECT_EQ(mapped.baud, 19200);
  ForgetPortsMappedForRun();
  EXPECT_EQ(StartSerialSettings().port, "sim");
}

TEST_F(PortListTest, KeptSettingsThatTheDialogCannotOfferGiveWayToTheDefaults) {
  Configure("[Ports]\nCOM1=/dev/x\n[Serial]\nPort=\nBaud=115200\n");
  SerialSettings settings = ReadSerialSettings();
  EXPECT_EQ(settings.port, "COM1");
  EXPECT_EQ(settings.baud, 9600);
  std::string reason;
  ASSERT_TRUE(WriteSerialSettings({"/dev/ttyUSB0", 4800}, &reason)) << reason;
  // The other groups stay as they were.
  EXPECT_EQ(test::ReadFileBytes(m_config.File("VelkorPC/VelkorPC.conf")),
            "[Ports]\nCOM1=/dev/x\n[Serial]\nPort=/dev/ttyUSB0\nBaud=4800\n");
}

}  // namespace
}  // namespace velkor

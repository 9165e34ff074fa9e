// The COM ports of this machine: the ones the serial drivers have announced
// in the registry's device map, each with the friendly name its device
// carries in the Ports class, when it has one.

#include <windows.h>
// windows.h first: the setup API headers build on its types; initguid.h
// makes devguid.h define the class GUIDs here rather than only declare them.
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <map>
#include <string>

#include "link/PortNames.h"
#include "link/PortScan.h"
#include "link/Win32Text.h"

namespace velkor {

namespace {

constexpr wchar_t SERIAL_DEVICE_MAP[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
// Windows names devices up to 255 wide characters in these places.
constexpr DWORD NAME_CHARS = 256;

// A registry string up to its first terminating null, if any.
std::wstring RegistryText(const wchar_t* data, DWORD bytes) {
  std::wstring text(data, bytes / sizeof(wchar_t));
  return text.substr(0, text.find(L'\0'));
}

// The COM names the serial drivers announced: the values of the device map
// are "COMn".
std::vector<std::string> AnnouncedComNames() {
  std::vector<std::string> names;
  HKEY map = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SERIAL_DEVICE_MAP, 0, KEY_READ, &map) != ERROR_SUCCESS) return names;
  for (DWORD index = 0;; ++index) {
    wchar_t valueName[NAME_CHARS];
    DWORD valueNameChars = NAME_CHARS;
    wchar_t data[NAME_CHARS];
    DWORD dataBytes = sizeof(data);
    DWORD type = 0;
    LONG result = RegEnumValueW(map, index, valueName, &valueNameChars, nullptr, &type,
                                reinterpret_cast<BYTE*>(data), &dataBytes);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;
    std::string name = Utf8FromWide(RegistryText(data, dataBytes));
    if (ComPortNumber(name) > 0) names.push_back(name);
  }
  RegCloseKey(map);
  return names;
}

// "USB-SERIAL CH340 (COM5)" -> "USB-SERIAL CH340": the port's name is shown
// beside it anyway.
std::string WithoutPortSuffix(const std::string& friendlyName, const std::string& comName) {
  const std::string suffix = " (" + comName + ")";
  if (friendlyName.size() > suffix.size() && friendlyName.ends_with(suffix))
    return friendlyName.substr(0, friendlyName.size() - suffix.size());
  return friendlyName;
}

std::wstring RegistryValueText(HKEY key, const wchar_t* value) {
  wchar_t data[NAME_CHARS];
  DWORD dataBytes = sizeof(data);
  DWORD type = 0;
  if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes) != ERROR_SUCCESS ||
      type != REG_SZ)
    return std::wstring();
  return RegistryText(data, dataBytes);
}

// The port name ("COMn") a device of the Ports class was given, or empty.
std::string DevicePortName(HDEVINFO devices, SP_DEVINFO_DATA* device) {
  HKEY key = SetupDiOpenDevRegKey(devices, device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return std::string();
  std::string name = Utf8FromWide(RegistryValueText(key, L"PortName"));
  RegCloseKey(key);
  return name;
}

std::string DeviceFriendlyName(HDEVINFO devices, SP_DEVINFO_DATA* device) {
  wchar_t data[NAME_CHARS];
  DWORD type = 0;
  if (!SetupDiGetDeviceRegistryPropertyW(devices, device, SPDRP_FRIENDLYNAME, &type, reinterpret_cast<BYTE*>(data),
                                         sizeof(data), nullptr) ||
      type != REG_SZ)
    return std::string();
  return Utf8FromWide(RegistryText(data, static_cast<DWORD>(sizeof(data))));
}

// "COMn" -> what its device calls itself, for the devices of the Ports class
// that are present.
std::map<std::string, std::string> FriendlyNames() {
  std::map<std::string, std::string> names;
  HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return names;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    std::string port = DevicePortName(devices, &device);
    if (ComPortNumber(port) <= 0) continue;
    names[port] = WithoutPortSuffix(DeviceFriendlyName(devices, &device), port);
  }
  SetupDiDestroyDeviceInfoList(devices);
  return names;
}

}  // namespace

std::vector<SerialPortFound> ScanSerialPorts() {
  std::vector<std::string> names = AnnouncedComNames();
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return ComPortNumber(a) < ComPortNumber(b);
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::map<std::string, std::string> friendly = FriendlyNames();
  std::vector<SerialPortFound> ports;
  for (const std::string& name : names) ports.push_back({name, friendly[name], {}});
  return ports;
}

std::string DefaultComDevice(int n) { return "COM" + std::to_string(n); }

bool SerialDeviceExists(const std::string& device) {
  wchar_t target[NAME_CHARS];
  const std::string bare = WithoutDeviceNamespace(device);
  const bool comName = ComDevicePath(bare) != bare;
  if (comName) return QueryDosDeviceW(WideFromUtf8(bare).c_str(), target, NAME_CHARS) != 0;
  return GetFileAttributesW(WideFromUtf8(device).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace velkor

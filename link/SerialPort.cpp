#include "link/SerialPort.h"

#include <cstdlib>
#include <map>

#include "common/Paths.h"

namespace velkor {

namespace {

// The number n of a "COMn" name, or 0 when the text is not of that form.
int ComNumber(const std::string& name) {
  if (name.size() < 4 || name.compare(0, 3, "COM") != 0) return 0;
  for (std::size_t i = 3; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return 0;
  return std::atoi(name.c_str() + 3);
}

// Start-up mappings of this process; only the UI thread's start-up writes it.
std::map<std::string, std::string>& RunPortMap() {
  static std::map<std::string, std::string> map;
  return map;
}

}  // namespace

bool MapPortForRun(const std::string& comName, const std::string& device) {
  if (ComNumber(comName) <= 0 || device.empty()) return false;
  RunPortMap()[comName] = device;
  return true;
}

void ForgetPortsMappedForRun() { RunPortMap().clear(); }

std::string ResolvePortName(const std::string& portName) {
  int n = ComNumber(portName);
  if (n <= 0) return portName;
  if (auto mapped = RunPortMap().find(portName); mapped != RunPortMap().end()) return mapped->second;
  if (auto configured = ReadConfigValue("Ports", portName); configured && !configured->empty()) return *configured;
  return "/dev/ttyS" + std::to_string(n - 1);
}

CSerialPort::CSerialPort(std::unique_ptr<ISerialDevice> device) : m_device(std::move(device)) {}

CSerialPort::~CSerialPort() { Close(); }

bool CSerialPort::Open(int port, int baud) { return Open("COM" + std::to_string(port), baud); }

bool CSerialPort::Open(const std::string& portName, int baud) {
  if (m_bOpened) return true;
  return OpenDevice(ResolvePortName(portName), baud);
}

bool CSerialPort::OpenDevice(const std::string& path, int baud) {
  std::string reason;
  if (!m_device->Open(path, baud, &reason)) {
    m_strOpenError = path + ": " + reason;
    return false;
  }
  m_strOpenError.clear();
  m_bOpened = true;
  return true;
}

bool CSerialPort::Close() {
  if (m_bOpened) {
    m_device->Close();
    m_bOpened = false;
  }
  return true;
}

int CSerialPort::Write(const std::uint8_t* data, int length) {
  if (!m_bOpened || length <= 0) return 0;
  for (int i = 0; i < length; ++i) WriteByte(data[i]);
  return length;
}

bool CSerialPort::WriteByte(std::uint8_t byte) {
  // A byte the line does not take within the bound is given up silently: the
  // protocols above notice a lost conversation through their own time-outs.
  if (m_bOpened) m_device->WriteByte(byte, WRITE_TIMEOUT_MS);
  return true;
}

int CSerialPort::BytesWaiting() { return m_bOpened ? m_device->BytesWaiting() : 0; }

bool CSerialPort::WaitForInput(int timeoutMs) { return m_bOpened && m_device->WaitForInput(timeoutMs); }

int CSerialPort::Read(std::uint8_t* buffer, int maximum) {
  if (!m_bOpened || maximum <= 0) return 0;
  int waiting = m_device->BytesWaiting();
  if (waiting <= 0) return 0;
  return m_device->Read(buffer, waiting < maximum ? waiting : maximum, READ_TIMEOUT_MS);
}

}  // namespace velkor

/*
 * Puts an open flag in front of a serial device. Both Open overloads end in OpenDevice, which sets
 * the flag once the device has opened; the reading, writing and waiting calls check it first, so a
 * closed port never reaches the device through them.
 */
#include "link/SerialPort.h"

namespace velkor {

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
    // Names the resolved path, which can differ from the name asked for. The flag stays false, so
    // a later Open tries again.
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
  // The result of WriteByte tells nothing about delivery, so the returned length counts bytes
  // offered. Sixteen bytes that each wait out the bound take 16 s.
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

bool CSerialPort::HungUp() { return m_bOpened && m_device->HungUp(); }

int CSerialPort::Read(std::uint8_t* buffer, int maximum) {
  if (!m_bOpened || maximum <= 0) return 0;
  int waiting = m_device->BytesWaiting();
  if (waiting <= 0) return 0;
  // Asks for no more than is already waiting: with 3 bytes waiting and a maximum of 1, it requests
  // 1.
  return m_device->Read(buffer, waiting < maximum ? waiting : maximum, READ_TIMEOUT_MS);
}

}  // namespace velkor

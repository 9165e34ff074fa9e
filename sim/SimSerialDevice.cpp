/*
 * Lets the PC side talk to a simulated controller in the same process through the interface of a
 * real port. A switch picks the device by path at open and forwards later calls to it. The
 * simulated device runs the controller inside each write and queues its answers for later reads,
 * so no thread or clock is involved.
 */
#include "sim/SimSerialDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/Paths.h"
#include "link/PortNames.h"

namespace velkor::sim {

namespace {

// Opens the simulated controller for SIM_PORT_NAME and the system's device
// for any other path; the rest goes to whichever is open.
class CSimulatorSwitch : public ISerialDevice {
 public:
  CSimulatorSwitch(std::unique_ptr<ISerialDevice> system, std::unique_ptr<ISerialDevice> simulator)
      : m_system(std::move(system)), m_simulator(std::move(simulator)) {}

  bool Open(const std::string& path, int baud, std::string* reason) override {
    ISerialDevice* device = path == SIM_PORT_NAME ? m_simulator.get() : m_system.get();
    if (!device->Open(path, baud, reason)) return false;
    // Set only once the open succeeded; while it is null, the calls below answer as a closed port
    // does, with false or 0.
    m_open = device;
    return true;
  }
  void Close() override {
    if (m_open) m_open->Close();
    m_open = nullptr;
  }
  bool WriteByte(std::uint8_t byte, int timeoutMs) override { return m_open && m_open->WriteByte(byte, timeoutMs); }
  int BytesWaiting() override { return m_open ? m_open->BytesWaiting() : 0; }
  int Read(std::uint8_t* buffer, int maximum, int timeoutMs) override {
    return m_open ? m_open->Read(buffer, maximum, timeoutMs) : 0;
  }
  bool WaitForInput(int timeoutMs) override { return m_open && m_open->WaitForInput(timeoutMs); }
  bool HungUp() override { return m_open && m_open->HungUp(); }

 private:
  std::unique_ptr<ISerialDevice> m_system;
  std::unique_ptr<ISerialDevice> m_simulator;
  // Points at one of the two devices above and owns nothing.
  ISerialDevice* m_open = nullptr;
};

}  // namespace

std::string SimulatorStoreDir() {
  const char* chosen = std::getenv("VELKOR_SIM_STORE");
  // A variable that is set but empty counts as unset.
  if (chosen && *chosen) return chosen;
  return DataDir() + "/simulator";
}

// Problems storing a download go to stderr, as velkor-sim reports them.
CSimSerialDevice::CSimSerialDevice(std::string storeFolder)
    : m_folder(std::move(storeFolder)), m_store(m_folder, stderr), m_controller(SimOptions{}, &m_store) {}

// Path and rate play no part here; the port opens only if the store folder can be used.
bool CSimSerialDevice::Open(const std::string&, int, std::string* reason) {
  std::string why;
  if (!EnsureDirectory(m_folder, &why)) {
    if (reason) *reason = "cannot use " + m_folder + ": " + why;
    return false;
  }
  m_open = true;
  return true;
}

// Unread answers and a half-received packet go, but a download under way stays in the controller
// until a connect, start or end byte.
void CSimSerialDevice::Close() {
  m_answers.clear();
  m_controller.DropPartialPacket();
  m_open = false;
}

bool CSimSerialDevice::WriteByte(std::uint8_t byte, int) {
  if (!m_open) return false;
  // The controller finishes its work within this call, including storing a download at its end
  // byte.
  const Bytes answer = m_controller.Receive(byte);
  m_answers.insert(m_answers.end(), answer.begin(), answer.end());
  return true;
}

int CSimSerialDevice::BytesWaiting() { return static_cast<int>(m_answers.size()); }

int CSimSerialDevice::Read(std::uint8_t* buffer, int maximum, int) {
  // With 3 bytes queued, a maximum of 8 gives 3, and a negative one gives 0.
  const int count = std::clamp(maximum, 0, BytesWaiting());
  std::copy_n(m_answers.begin(), count, buffer);
  m_answers.erase(m_answers.begin(), m_answers.begin() + count);
  return count;
}

// Only a write adds answers, so waiting out the time would bring nothing.
bool CSimSerialDevice::WaitForInput(int) { return !m_answers.empty(); }

std::unique_ptr<ISerialDevice> MakeSerialDeviceWithSimulator(std::unique_ptr<ISerialDevice> system,
                                                             const std::string& storeFolder) {
  return std::make_unique<CSimulatorSwitch>(std::move(system), std::make_unique<CSimSerialDevice>(storeFolder));
}

}  // namespace velkor::sim

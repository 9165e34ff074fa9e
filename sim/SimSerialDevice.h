#pragma once
// The simulated controller inside the program, behind the serial device
// seam: the port "sim" of the desktop program and of velkor answers as
// velkor-sim does (the same CSimController, without misbehaviour) and keeps
// what it receives in the same folder layout (CSimFolderStore), with no
// pseudo-terminal and no second process.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "link/SerialDevice.h"
#include "sim/SimController.h"
#include "sim/SimStore.h"

namespace velkor::sim {

// Where the built-in simulated controller keeps what it receives:
// $VELKOR_SIM_STORE when it is set and not empty, else the folder
// "simulator" in the data folder (~/.local/share/VelkorPC/simulator).
std::string SimulatorStoreDir();

class CSimSerialDevice : public ISerialDevice {
 public:
  // Keeps what it receives in `storeFolder`, created at Open.
  explicit CSimSerialDevice(std::string storeFolder);

  // Any path opens the controller; false with the reason when the store
  // folder cannot be made.
  bool Open(const std::string& path, int baud, std::string* reason) override;
  // The PC went away: answers not yet read and a packet cut short are
  // dropped, as velkor-sim drops them when its pseudo-terminal is closed.
  void Close() override;
  // The controller takes the byte at once; its answers wait to be read.
  bool WriteByte(std::uint8_t byte, int timeoutMs) override;
  int BytesWaiting() override;
  int Read(std::uint8_t* buffer, int maximum, int timeoutMs) override;
  // Every answer is there the moment the byte that asked for it was
  // written, so there is never anything to wait for.
  bool WaitForInput(int timeoutMs) override;

 private:
  std::string m_folder;
  CSimFolderStore m_store;
  CSimController m_controller;
  std::deque<std::uint8_t> m_answers;
  bool m_open = false;
};

// The serial device of the programs: the simulated controller for the port
// SIM_PORT_NAME, `system` for every other port.
std::unique_ptr<ISerialDevice> MakeSerialDeviceWithSimulator(
    std::unique_ptr<ISerialDevice> system = MakeSystemSerialDevice(), const std::string& storeFolder = SimulatorStoreDir());

}  // namespace velkor::sim

#pragma once
// The Linux port scan with the root of the device tree as a parameter, so a
// test can lay out a fake /dev and /sys in a folder of its own.

#include <string>
#include <vector>

#include "link/PortScan.h"

namespace velkor {

// ScanSerialPorts() over `root` + "/dev" and `root` + "/sys" ("" for the
// machine's own). Device paths and stable names come back under `root`.
std::vector<SerialPortFound> ScanSerialPortsUnder(const std::string& root);

}  // namespace velkor

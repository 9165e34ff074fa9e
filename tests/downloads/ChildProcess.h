#pragma once
// Running the velkor and velkor-sim programs from a test: output goes to
// files, every wait has a generous bound and ends early when the child does.

#include <sys/types.h>

#include <string>
#include <vector>

namespace velkor::test {

struct ProcessResult {
  int exitCode = -1;  // -1: killed or did not end in time
  std::string out;
  std::string err;
};

// Runs `argv` with the extra environment entries `env` ("NAME=value") and
// waits at most `timeoutMs` for it to end.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs);

// velkor-sim in the background, stopped with SIGTERM when the object goes.
class SimProcess {
 public:
  // Starts the simulator with `options` and waits for the device path it
  // prints first. `folder` holds its output files.
  SimProcess(const std::string& folder, const std::vector<std::string>& options);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Empty when the simulator did not come up.
  const std::string& Device() const { return m_device; }
  std::string Errors() const;

 private:
  pid_t m_pid = -1;
  std::string m_device;
  std::string m_errPath;
};

std::string VelkorPath();
std::string SimPath();

}  // namespace velkor::test

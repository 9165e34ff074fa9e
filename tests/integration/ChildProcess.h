#pragma once
// Running the built programs from a test: velkor-sim in the background for as
// long as a test needs it, velkor to completion with its output captured.
// Every child is ended when its owner goes, whatever path the test took.

#include <map>
#include <string>
#include <vector>

namespace velkor::test {

std::string SimPath();     // the built velkor-sim
std::string VelkorPath();  // the built velkor

struct ProgramResult {
  int exitStatus = -1;  // -1 when it did not exit by itself in time
  std::string out;
  std::string err;
  double seconds = 0;  // how long it ran
};

// Runs `program` with `args` (and `env` added to this process's environment),
// killing it after `timeoutSeconds`.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 60);

// One log line of velkor-sim: seconds since start, "in" or "out", the byte.
struct LoggedByte {
  double seconds;
  std::string direction;
  int byte;
};
std::vector<LoggedByte> ReadSimLog(const std::string& path);
// The log without its times: "in 01", "out 01", ...
std::vector<std::string> SimLogBytes(const std::string& path);

class SimProcess {
 public:
  // Starts velkor-sim with `args` and waits (generously) for the device path
  // it prints first; check ok().
  explicit SimProcess(const std::vector<std::string>& args = {});
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ok() const { return m_pid > 0 && !m_device.empty(); }
  const std::string& device() const { return m_device; }

  // SIGTERM, then the exit status (SIGKILL and -1 when it will not go).
  int Stop();

 private:
  int m_pid = -1;
  int m_out = -1;
  std::string m_device;
};

}  // namespace velkor::test

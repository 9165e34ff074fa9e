#pragma once
// Running the built programs from a test: velkor to completion with its
// output captured, velkor-sim in the background for as long as a test needs
// it. Every wait has a generous bound and ends early when the child does;
// every child is ended when its owner goes, whatever path the test took.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace velkor::test {

std::string VelkorPath();  // the built velkor
std::string SimPath();     // the built velkor-sim

struct ProgramResult {
  int spawnError = 0;  // errno when the program could not be started, else 0
  int exitCode = -1;   // -1: killed, or did not end by itself in time
  std::string out;
  std::string err;
  double seconds = 0;  // how long it ran
};

// Runs `program` with `args` (and `env` added to this process's environment,
// replacing entries of the same name), stdin from /dev/null, killing it after
// `timeoutSeconds`. Safe to call from several threads at once.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 60);

// The same as the unprivileged user nobody (65534, no groups): through
// setpriv when this process is root, as itself when it is not. spawnError is
// not 0 when that is impossible here.
ProgramResult RunProgramUnprivileged(const std::string& program, const std::vector<std::string>& args);
constexpr uid_t UNPRIVILEGED_USER = 65534;

// One log line of velkor-sim: seconds since start, "in" or "out", the byte.
struct LoggedByte {
  double seconds;
  std::string direction;
  int byte;
};
std::vector<LoggedByte> ReadSimLog(const std::string& path);
// The log without its times: "in 01", "out 01", ...
std::vector<std::string> SimLogBytes(const std::string& path);

// A program in the background, stdin and stdout on /dev/null, stderr into a
// file; killed if it is still there when the object goes.
class BackgroundProgram {
 public:
  // `env` is added to this process's environment as RunProgram does.
  BackgroundProgram(const std::string& program, const std::vector<std::string>& args, const std::string& errPath,
                    const std::map<std::string, std::string>& env = {});
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }
  void Signal(int number);
  // The exit code; -1 when killed by a signal or not gone within a generous
  // bound (it is then killed).
  int Wait();

 private:
  pid_t m_pid = -1;
};

// velkor-sim in the background, stopped when the object goes.
class SimProcess {
 public:
  // Starts velkor-sim with `args` and waits (generously, but no longer than
  // it lives) for the device path it prints first; check ok().
  explicit SimProcess(const std::vector<std::string>& args = {});
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ok() const { return m_pid > 0 && !m_device.empty(); }
  // Empty when the simulator did not come up.
  const std::string& device() const { return m_device; }
  // What it wrote to stderr so far, for failure messages.
  std::string Errors() const;

  // SIGTERM, then the exit status (SIGKILL and -1 when it will not go).
  int Stop();

 private:
  TempDir m_files;  // its stdout and stderr
  pid_t m_pid = -1;
  std::string m_device;
};

}  // namespace velkor::test

/*
 * Runs child programs for the tests in two ways: once to the end with output and errors captured
 * under a time limit, or as a simulator that stays up until it is stopped. Both fork with pipes
 * whose write ends the parent closes, so that end of file means the child's side is finished, and
 * both collect the child through the same wait, which kills it when time runs out. The simulator's
 * log is parsed separately, from a file.
 */
#include "integration/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velkor::test {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow the strings' own storage, so `program` and `args` must outlive the vector.
// execv needs the closing null.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Waits for `pid` until the deadline; its exit status, or -1 (and killed)
// when it did not end by itself.
int WaitOrKill(int pid, Clock::time_point deadline) {
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this blocking wait ends soon and leaves no zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(5000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads once per call, since a second read could block after poll reported data. An interrupted
// read leaves the stream open for the next round.
void ReadAvailable(int fd, std::string* into, bool* open) {
  char buffer[4096];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0)
    into->append(buffer, static_cast<std::size_t>(got));
  else if (got == 0 || (errno != EINTR && errno != EAGAIN))
    *open = false;
}

}  // namespace

std::string SimPath() { return VELKOR_BINARY_DIR "/sim/velkor-sim"; }
std::string VelkorPath() { return VELKOR_BINARY_DIR "/cli/velkor"; }

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, int timeoutSeconds) {
  ProgramResult result;
  int out[2], err[2];
  // The dup2 copies do not inherit close-on-exec, so the program keeps its standard streams but
  // none of the original pipe ends.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
  std::vector<char*> argv = ArgumentVector(program, args);
  auto start = Clock::now();
  int pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  auto deadline = start + std::chrono::seconds(timeoutSeconds);
  bool outOpen = true, errOpen = true;
  // Both pipes are drained in one loop, because a child blocked on a full error pipe would never
  // finish its output.
  while ((outOpen || errOpen) && Clock::now() < deadline) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (poll(fds, 2, 100) <= 0) continue;
    if (outOpen && fds[0].revents) ReadAvailable(out[0], &result.out, &outOpen);
    if (errOpen && fds[1].revents) ReadAvailable(err[0], &result.err, &errOpen);
  }
  close(out[0]);
  close(err[0]);
  // The wait shares the deadline of the reading loop. It checks the child before the clock, so one
  // that has already ended still gives its real status at the deadline.
  result.exitStatus = pid > 0 ? WaitOrKill(pid, deadline) : -1;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

std::vector<LoggedByte> ReadSimLog(const std::string& path) {
  std::vector<LoggedByte> bytes;
  std::ifstream log(path);
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    LoggedByte entry{};
    std::string hex;
    // Lines with fewer than three readable fields are skipped. "0.25 > 1f" gives 0.25 seconds,
    // direction ">" and byte 31, which SimLogBytes writes as "> 1F".
    if (fields >> entry.seconds >> entry.direction >> hex) {
      entry.byte = static_cast<int>(std::strtol(hex.c_str(), nullptr, 16));
      bytes.push_back(entry);
    }
  }
  return bytes;
}

std::vector<std::string> SimLogBytes(const std::string& path) {
  std::vector<std::string> lines;
  for (const LoggedByte& entry : ReadSimLog(path)) {
    char text[16];
    std::snprintf(text, sizeof text, "%s %02X", entry.direction.c_str(), entry.byte);
    lines.push_back(text);
  }
  return lines;
}

SimProcess::SimProcess(const std::vector<std::string>& args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  std::string program = SimPath();
  std::vector<char*> argv = ArgumentVector(program, args);
  m_pid = fork();
  if (m_pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  m_out = out[0];
  std::string line;
  auto deadline = Clock::now() + std::chrono::seconds(20);
  // The constructor returns once the first full line is there, the output ends or 20 seconds pass;
  // without a full line m_device is not set.
  while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd entry{m_out, POLLIN, 0};
    if (poll(&entry, 1, 100) <= 0) continue;
    char buffer[256];
    ssize_t got = read(m_out, buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  if (line.find('\n') != std::string::npos) m_device = line.substr(0, line.find('\n'));
}

SimProcess::~SimProcess() { Stop(); }

int SimProcess::Stop() {
  // Makes a second call harmless, such as the destructor's after an explicit Stop.
  if (m_pid <= 0) return -1;
  kill(m_pid, SIGTERM);
  // The pipe stays open until the simulator has ended, so its last output does not hit a closed
  // pipe. Dying from SIGTERM itself counts as -1, not as an exit status.
  int status = WaitOrKill(m_pid, Clock::now() + std::chrono::seconds(10));
  m_pid = -1;
  if (m_out >= 0) close(m_out);
  m_out = -1;
  return status;
}

}  // namespace velkor::test

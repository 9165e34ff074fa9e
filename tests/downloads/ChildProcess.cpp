/*
 * Starts programs with their output sent to files and polls until they end, print something or run
 * out of time. RunProcess does this in one blocking call, while SimProcess leaves its child
 * running for the life of the object and takes the device path from the first line it prints. Both
 * rely on Spawn for the fork and on WaitFor to collect the child.
 */
#include "downloads/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>
#include <thread>

#include "support/TempDir.h"

namespace velkor::test {

namespace {

constexpr int POLL_MS = 10;
constexpr int SIM_START_TIMEOUT_MS = 20000;
constexpr int SIM_STOP_TIMEOUT_MS = 10000;

// Everything the child needs is prepared before the fork, so the child only
// makes async-signal-safe calls: tests may spawn from several threads.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath,
            const std::string& errPath) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  for (const std::string& extra : env) {
    // The name keeps its "=", so "A=1" replaces an inherited "A=0" but leaves "AB=2" alone. The
    // old entry has to go, as a lookup may stop at the first match.
    std::string name = extra.substr(0, extra.find('=') + 1);
    std::erase_if(environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    environment.push_back(extra);
  }
  std::vector<char*> args;
  for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  // execve finds the end of both lists by a null pointer. The other pointers lead into argv and
  // environment, which must not change from here on.
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int in = ::open("/dev/null", O_RDONLY);
  // _exit skips the exit handlers and buffered output that the child has copied from the test.
  if (out < 0 || err < 0 || in < 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ::execve(args[0], args.data(), envp.data());
  ::_exit(127);
}

// The exit code once `pid` ended within `timeoutMs`, else -1 after killing it.
int WaitFor(pid_t pid, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  // Zero means that the child is still running. After a kill the second waitpid collects it, so no
  // zombie is left.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process id separates test programs sharing a folder, the atomic counter separates threads
// within one.
std::string UniqueName(const char* stem) {
  static std::atomic<int> counter{0};
  return std::string(stem) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs) {
  TempDir dir;
  std::string outPath = dir.File("out");
  std::string errPath = dir.File("err");
  ProcessResult result;
  pid_t pid = Spawn(argv, env, outPath, errPath);
  // No child was started, so exitCode keeps its default of -1.
  if (pid < 0) return result;
  result.exitCode = WaitFor(pid, timeoutMs);
  result.out = ReadFileBytes(outPath);
  result.err = ReadFileBytes(errPath);
  return result;
}

SimProcess::SimProcess(const std::string& folder, const std::vector<std::string>& options) {
  std::string outPath = folder + "/" + UniqueName("sim-out");
  m_errPath = folder + "/" + UniqueName("sim-err");
  std::vector<std::string> argv{SimPath()};
  argv.insert(argv.end(), options.begin(), options.end());
  m_pid = Spawn(argv, {}, outPath, m_errPath);
  if (m_pid < 0) return;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SIM_START_TIMEOUT_MS);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string out = FileExists(outPath) ? ReadFileBytes(outPath) : "";
    // The path counts only once its line break is there, since a poll may see half a line.
    std::size_t end = out.find('\n');
    if (end != std::string::npos) {
      m_device = out.substr(0, end);
      return;
    }
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      // The child is already collected and its id may be reused, so the destructor must not signal
      // it. After a timeout m_pid stays set and the destructor stops the child.
      m_pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
  }
}

SimProcess::~SimProcess() {
  // A kill with -1 would signal every process the user may reach, not just one.
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);
  WaitFor(m_pid, SIM_STOP_TIMEOUT_MS);
}

std::string SimProcess::Errors() const { return FileExists(m_errPath) ? ReadFileBytes(m_errPath) : ""; }

std::string VelkorPath() { return std::string(VELKOR_BINARY_DIR) + "/cli/velkor"; }
std::string SimPath() { return std::string(VELKOR_BINARY_DIR) + "/sim/velkor-sim"; }

}  // namespace velkor::test

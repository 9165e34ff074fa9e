/*
 * Runs programs as child processes for the tests and collects their output and exit codes. Spawn
 * starts the children and WaitOrKill reaps them against a deadline. RunProgram reads both outputs
 * through pipes until the child is done, while BackgroundProgram and SimProcess let it run on and
 * send its output to files or /dev/null. Once a child is reaped its owner sets the pid to -1, so
 * that a number the system may have reused is not signalled later.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace velkor::test {

namespace {

using Clock = std::chrono::steady_clock;

// waitpid has no timeout, so waits are polls at this interval.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(10);
constexpr auto SIM_START_TIMEOUT = std::chrono::seconds(20);
constexpr auto SIM_STOP_TIMEOUT = std::chrono::seconds(10);
constexpr auto BACKGROUND_WAIT_TIMEOUT = std::chrono::seconds(30);

// The child's stdout and stderr: a pipe's write end, or a file to create.
struct Output {
  // A descriptor of 0 or more wins; the path is used only when this is negative.
  int fd = -1;
  std::string path;
};

// Starts `program` with posix_spawn, which needs nothing unsafe between fork
// and exec, so tests may start programs from several threads. Returns the
// pid, or -1 with the reason in `*error`.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env, const Output& out, const Output& err, int* error) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    // Drops inherited entries that `env` replaces, so no name appears twice: with LANG in `env`,
    // an inherited "LANG=C" is left out.
    if (!env.count(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only when the list is complete, since a growing vector moves its strings.
  // The same holds for argv below.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A child that reads its input gets end of file at once instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const Output* outputs[] = {&out, &err};
  for (int target : {STDOUT_FILENO, STDERR_FILENO}) {
    const Output& output = *outputs[target - STDOUT_FILENO];
    // dup2 clears close-on-exec on the copy, so the child keeps the pipe as stdout or stderr
    // although the original descriptor closes at exec.
    if (output.fd >= 0)
      posix_spawn_file_actions_adddup2(&actions, output.fd, target);
    else
      posix_spawn_file_actions_addopen(&actions, target, output.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  // posix_spawn returns its error number and does not report through errno.
  pid_t pid = -1;
  *error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return *error == 0 ? pid : -1;
}

// Waits for `pid` until the deadline; its exit code, or -1 (and killed)
// when it did not end by itself.
int WaitOrKill(pid_t pid, Clock::time_point deadline) {
  int status = 0;
  // Looks at the child before the clock, so one that has already ended gives its own code even
  // when the deadline has passed.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // This wait blocks, which is short after SIGKILL, and keeps the child from staying a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  // Death by a signal also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A started child that is killed if it is still there when this goes, so
// that no path out of RunProgram leaves it running.
class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : m_pid(pid) {}
  ~ChildGuard() {
    if (m_pid > 0) WaitOrKill(m_pid, Clock::now());
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;

  int Wait(Clock::time_point deadline) {
    int code = WaitOrKill(m_pid, deadline);
    m_pid = -1;
    return code;
  }

 private:
  pid_t m_pid;
};

// A pipe whose ends are closed on every path out of RunProgram.
struct Pipe {
  int fds[2] = {-1, -1};
  // Close-on-exec keeps the ends out of children that other threads start meanwhile; a stray copy
  // of the write end would hold back end of file.
  bool Open() { return pipe2(fds, O_CLOEXEC) == 0; }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  void CloseWriteEnd() {
    close(fds[1]);
    fds[1] = -1;
  }
};

// Appends what `fd` has to `into`; false once it is closed or broken.
bool ReadAvailable(int fd, std::string* into) {
  char buffer[4096];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into->append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  // An interrupted or empty read counts as still open; 0 bytes means end of file.
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

std::string VelkorPath() { return VELKOR_BINARY_DIR "/cli/velkor"; }
std::string SimPath() { return VELKOR_BINARY_DIR "/sim/velkor-sim"; }

// One deadline covers both reading and waiting. After a timeout exitCode is -1, and the output
// read so far stays in the result.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, int timeoutSeconds) {
  ProgramResult result;
  Pipe out, err;
  if (!out.Open() || !err.Open()) {
    result.spawnError = errno;
    return result;
  }
  auto start = Clock::now();
  auto deadline = start + std::chrono::seconds(timeoutSeconds);
  pid_t pid = Spawn(program, args, env, {out.fds[1], ""}, {err.fds[1], ""}, &result.spawnError);
  if (pid < 0) return result;
  ChildGuard child(pid);
  // The parent must drop its own write ends, or the pipes would not reach end of file and the loop
  // would run to the deadline.
  out.CloseWriteEnd();
  err.CloseWriteEnd();

  pollfd fds[2] = {{out.fds[0], POLLIN, 0}, {err.fds[0], POLLIN, 0}};
  std::string* into[2] = {&result.out, &result.err};
  // Both pipes are drained together, so a child that fills one cannot block while the other is
  // being read. A finished one gets fd -1, which poll ignores.
  while ((fds[0].fd >= 0 || fds[1].fd >= 0) && Clock::now() < deadline) {
    // The 100 ms limit brings a silent child back to the deadline check.
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i)
      if (fds[i].fd >= 0 && fds[i].revents && !ReadAvailable(fds[i].fd, into[i])) fds[i].fd = -1;
  }
  result.exitCode = child.Wait(deadline);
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
    // Lines without all three fields are skipped; a hex field of "1F" becomes 31. A log that
    // cannot be opened gives an empty list.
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

BackgroundProgram::BackgroundProgram(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& errPath, const std::map<std::string, std::string>& env) {
  int error = 0;
  m_pid = Spawn(program, args, env, Output{-1, "/dev/null"}, Output{-1, errPath}, &error);
}

BackgroundProgram::~BackgroundProgram() {
  if (m_pid > 0) WaitOrKill(m_pid, Clock::now());
}

void BackgroundProgram::Signal(int number) {
  // The check matters: kill with -1 would signal every process the user may reach.
  if (m_pid > 0) kill(m_pid, number);
}

int BackgroundProgram::Wait() {
  const int code = WaitOrKill(m_pid, Clock::now() + BACKGROUND_WAIT_TIMEOUT);
  m_pid = -1;
  return code;
}

SimProcess::SimProcess(const std::vector<std::string>& args) {
  // Files rather than pipes: nobody has to keep reading them while it runs.
  const std::string outPath = m_files.File("stdout");
  int error = 0;
  m_pid = Spawn(SimPath(), args, {}, {-1, outPath}, {-1, m_files.File("stderr")}, &error);
  if (m_pid < 0) {
    // Puts the reason where Errors() reads, so a failed start is reported like a simulator that
    // gave up.
    WriteFileBytes(m_files.File("stderr"), "cannot start " + SimPath() + ": " + std::strerror(error) + "\n");
    return;
  }
  // The destructor does not run when a constructor throws, so the child has to be stopped here.
  try {
    auto deadline = Clock::now() + SIM_START_TIMEOUT;
    while (Clock::now() < deadline) {
      std::string out = ReadFileBytes(outPath);
      std::size_t end = out.find('\n');
      // Waits for the newline, because the file may be read while the line is only half written.
      if (end != std::string::npos) {
        m_device = out.substr(0, end);
        return;
      }
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {  // it gave up; Errors() says why
        m_pid = -1;
        return;
      }
      std::this_thread::sleep_for(POLL_INTERVAL);
    }
  } catch (...) {
    Stop();
    throw;
  }
}

SimProcess::~SimProcess() { Stop(); }

std::string SimProcess::Errors() const { return ReadFileBytes(m_files.File("stderr")); }

int SimProcess::Stop() {
  // Makes a second call harmless, such as the destructor's after an explicit Stop.
  if (m_pid <= 0) return -1;
  kill(m_pid, SIGTERM);
  int code = WaitOrKill(m_pid, Clock::now() + SIM_STOP_TIMEOUT);
  m_pid = -1;
  return code;
}

ProgramResult RunProgramUnprivileged(const std::string& program, const std::vector<std::string>& args) {
  if (geteuid() != 0) return RunProgram(program, args);
  std::vector<std::string> all = {"--reuid=" + std::to_string(UNPRIVILEGED_USER),
                                  "--regid=" + std::to_string(UNPRIVILEGED_USER), "--clear-groups", program};
  all.insert(all.end(), args.begin(), args.end());
  ProgramResult result = RunProgram("/usr/bin/setpriv", all);
  // A message that starts with "setpriv:" means the switch of user failed, not the program, so it
  // is turned into a spawn error.
  if (result.spawnError == 0 && result.exitCode != 0 && result.err.rfind("setpriv:", 0) == 0) result.spawnError = EPERM;
  return result;
}

}  // namespace velkor::test

/*
 * Answers questions about the running process, its user and other processes through thin wrappers
 * around Linux system calls.
 */
#include <cerrno>
#include <csignal>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Process.h"

namespace velkor {

ProcessId CurrentProcessId() { return static_cast<ProcessId>(::getpid()); }

// Signal 0 tests for existence without sending anything. EPERM means that the process exists but
// belongs to another user, so only ESRCH counts as gone.
bool ProcessGone(ProcessId pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

bool FillRandomBytes(unsigned char* bytes, std::size_t count) {
  return ::getrandom(bytes, count, 0) == static_cast<ssize_t>(count);
}

FileMode NewFilePermissions() {
  // The mask can be read only by replacing it, so the old one is put straight back. A mask of 022
  // gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

UserId EffectiveUser() { return ::geteuid(); }

GroupId EffectiveGroup() { return ::getegid(); }

}  // namespace velkor

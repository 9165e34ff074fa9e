#include <windows.h>
#include <bcrypt.h>

#include "common/Process.h"

namespace velkor {

ProcessId CurrentProcessId() { return GetCurrentProcessId(); }

bool ProcessGone(ProcessId pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // No such process id any more; a process we may not open still runs.
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
  // The id of a process that ended stays valid while anyone holds a handle.
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

bool FillRandomBytes(unsigned char* bytes, std::size_t count) {
  return BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

// Windows files have the read-only attribute only; a new one is writable.
FileMode NewFilePermissions() { return 0666; }

UserId EffectiveUser() { return 0; }

GroupId EffectiveGroup() { return 0; }

}  // namespace velkor

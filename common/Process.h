#pragma once
// What the safe replacement of a file needs to know of processes and users:
// who we are, whether the process that left a temporary file behind is
// gone, noise for unguessable names. PosixProcess.cpp or Win32Process.cpp,
// whichever the build chose.

#include <cstddef>
#include <cstdint>

#include "common/FileSystem.h"

namespace velkor {

// Wide enough for a Linux pid_t and a Windows process id.
using ProcessId = std::uint32_t;

ProcessId CurrentProcessId();
// True only when no process `pid` runs any more; a process we may not
// look at still runs.
bool ProcessGone(ProcessId pid);
// Fills `bytes` from the system's random source; false when it had none.
bool FillRandomBytes(unsigned char* bytes, std::size_t count);
// The permission bits a new file gets (0666 less the umask on Linux).
FileMode NewFilePermissions();
// The user and group this process acts as (0 on Windows, where files carry
// no such numbers and FileInfo holds 0 as well).
UserId EffectiveUser();
GroupId EffectiveGroup();

}  // namespace velkor

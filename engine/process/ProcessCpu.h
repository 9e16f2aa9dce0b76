#pragma once
#include <cstdint>
#include <sys/types.h>

namespace engine {

// The processor time a process has used so far, user and system together, in
// milliseconds (from /proc/<pid>/stat); -1 when the process is gone.
std::int64_t processCpuMs(pid_t pid);

} // namespace engine

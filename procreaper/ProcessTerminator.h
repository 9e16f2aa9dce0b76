#pragma once

#include "ProcessSnapshot.h"

namespace procreaper {

// Ends the process at once (SIGKILL), but only if the number still belongs to
// the process that was recorded; a number reused since then is left alone.
// False when the process is gone, is another one by now, or may not be ended.
// The check always looks at the live /proc, whatever a snapshot was read from.
bool endProcess(const ProcessIdentity &process);

} // namespace procreaper

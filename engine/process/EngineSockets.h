#pragma once
#include <QString>
#include <sys/types.h>

namespace engine {

// The engine's pipes are sockets in a folder shared by every program (not its
// temporary folder), which the engine removes only when it ends on request. Their
// paths are noted in the engine's profile folder, so they go with that folder
// however the engine ends, also when our program was killed outright.

// Adds the sockets the running process `pid` listens on to the note in `folder`.
void noteListeningSockets(pid_t pid, const QString &folder);

// Removes the noted sockets that are still there (only sockets of this user).
void removeNotedSockets(const QString &folder);

} // namespace engine

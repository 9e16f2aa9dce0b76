#pragma once
#include <QString>

namespace platform {

// The trial open before a document is opened. Linux has no sharing modes: a
// file counts as held by another program when it cannot be opened for reading or
// another process holds a POSIX (fcntl) or BSD (flock) lock on it. Both the
// exclusive and the deny-read trial come down to that test.
bool trialOpen(const QString &path);
bool isReadOnlyFile(const QString &path);

} // namespace platform

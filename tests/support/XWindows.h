#pragma once
#include <QList>
#include <QString>
#include <cstdint>
#include <sys/types.h>

namespace testsupport {

// The mapped top-level windows of process `pid` whose title is exactly `title`
// (read as UTF-8 from the window's own name property).
QList<std::uint64_t> visibleWindows(pid_t pid, const QString &title);

// Whether some client owns the X selection of that name (an input-method
// server owns "@server=<name>" while it serves).
bool selectionOwned(const QString &selection);

} // namespace testsupport

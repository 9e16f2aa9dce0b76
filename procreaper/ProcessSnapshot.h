#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <optional>

namespace procreaper {

// A process ID alone is not enough to name a process for later: the number is
// handed out again once its holder is gone. The start time, counted in clock
// ticks since boot, tells the two apart.
struct ProcessIdentity {
    pid_t pid = 0;
    quint64 startTime = 0;
};

struct ProcessRecord {
    ProcessIdentity id;
    // Raw bytes as the system gave them; no encoding is implied.
    QByteArray exeName;
};

// Longest executable name a record keeps, in bytes.
inline constexpr qsizetype MaxExeNameBytes = 260;

// Lets a caller restrict a walk to the processes it cares about. It is called
// once per record, in the order the walk finds them.
using ProcessFilter = std::function<bool(const ProcessRecord &)>;

// One pass over the numeric entries of procRoot. Processes that end during the
// walk are left out. Empty when procRoot itself cannot be read.
std::optional<QList<ProcessRecord>> takeProcessSnapshot(
    const QString &procRoot = QStringLiteral("/proc"), const ProcessFilter &filter = {});

} // namespace procreaper

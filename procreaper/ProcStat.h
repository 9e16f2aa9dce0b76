#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <sys/types.h>

#include <optional>

namespace procreaper {

struct ProcStat {
    QByteArray comm;
    quint64 startTime = 0;
};

// Reads the contents of a /proc/PID/stat file.
std::optional<ProcStat> parseProcStat(const QByteArray &stat);

// The start time of the process now holding pid, read from the live /proc.
std::optional<quint64> liveStartTime(pid_t pid);

} // namespace procreaper

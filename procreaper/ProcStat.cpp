#include "ProcStat.h"

#include <QFile>

#include <charconv>

namespace procreaper {

std::optional<ProcStat> parseProcStat(const QByteArray &stat)
{
    // The name sits in parentheses and may itself hold spaces and ')', so
    // only the last ')' ends it.
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;

    ProcStat result;
    result.comm = stat.mid(open + 1, close - open - 1);

    // The start time is field 22; the name was field 2, so 19 more fields
    // are skipped after it.
    const char *p = stat.constData() + close + 1;
    const char *const end = stat.constData() + stat.size();
    for (int field = 3; field < 22; ++field) {
        while (p < end && *p == ' ')
            ++p;
        while (p < end && *p != ' ')
            ++p;
    }
    while (p < end && *p == ' ')
        ++p;
    const auto [last, error] = std::from_chars(p, end, result.startTime);
    if (error != std::errc() || last == p)
        return std::nullopt;
    return result;
}

std::optional<quint64> liveStartTime(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const auto stat = parseProcStat(file.readAll());
    if (!stat)
        return std::nullopt;
    return stat->startTime;
}

} // namespace procreaper

#include "ProcessSnapshot.h"

#include "ProcStat.h"

#include <QFile>
#include <QScopeGuard>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace procreaper {

namespace {

// Reads a /proc file relative to the open root. Files there report no size,
// so it reads until the end, or, for a command line of which only the program
// is wanted, until the first zero byte has arrived. The kernel hands out such a
// file whole as long as the buffer has room, so a read that leaves room is the
// last one: no further call to learn of the end (a third of the walk's calls).
std::optional<QByteArray> readProcFile(int rootFd, const char *path, bool untilFirstZero = false)
{
    const int fd = ::openat(rootFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });

    QByteArray data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        data.append(buffer, n);
        if (size_t(n) < sizeof buffer || (untilFirstZero && std::memchr(buffer, '\0', size_t(n))))
            break;
    }
    return data;
}

// The kernel's name of a process holds at most this many bytes.
constexpr qsizetype KernelNameBytes = 15;

std::optional<pid_t> pidFromEntryName(const char *name)
{
    pid_t pid = 0;
    const char *const end = name + std::strlen(name);
    const auto [last, error] = std::from_chars(name, end, pid);
    if (error != std::errc() || last != end || last == name || pid <= 0)
        return std::nullopt;
    return pid;
}

QByteArray lastPathPart(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

std::optional<QList<ProcessRecord>> takeProcessSnapshot(const QString &procRoot,
                                                        const ProcessFilter &filter)
{
    DIR *dir = ::opendir(QFile::encodeName(procRoot).constData());
    if (!dir)
        return std::nullopt;
    const auto closeDir = qScopeGuard([dir] { ::closedir(dir); });
    const int rootFd = ::dirfd(dir);

    QList<ProcessRecord> records;
    char path[64];
    while (const dirent *entry = ::readdir(dir)) {
        const auto pid = pidFromEntryName(entry->d_name);
        if (!pid)
            continue;

        // A process that is gone by now has no stat left; it is not listed.
        std::snprintf(path, sizeof path, "%d/stat", *pid);
        const auto statText = readProcFile(rootFd, path);
        const auto stat = statText ? parseProcStat(*statText) : std::nullopt;
        if (!stat)
            continue;

        ProcessRecord record;
        record.id = {*pid, stat->startTime};
        record.exeName = stat->comm;
        // The kernel keeps the name of the file it executed, cut to 15 bytes,
        // while a program may rewrite its command line ("sshd: user@pts/0").
        // Only a name of full length may have been cut, and only then is the
        // command line read (the dearer of the two reads): its program
        // completes the name when it begins with it.
        if (record.exeName.isEmpty() || record.exeName.size() >= KernelNameBytes) {
            std::snprintf(path, sizeof path, "%d/cmdline", *pid);
            const QByteArray commandLine = readProcFile(rootFd, path, true).value_or(QByteArray());
            const QByteArray program = lastPathPart(
                QByteArray(commandLine.constData(),
                           qsizetype(qstrnlen(commandLine.constData(), size_t(commandLine.size())))));
            if (!program.isEmpty() && program.startsWith(record.exeName))
                record.exeName = program;
        }
        record.exeName.truncate(MaxExeNameBytes);

        if (filter && !filter(record))
            continue;
        records.append(std::move(record));
    }
    return records;
}

} // namespace procreaper

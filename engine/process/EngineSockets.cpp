#include "engine/process/EngineSockets.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

const QString NoteFileName = QStringLiteral("sockets");

// The socket inodes among the process's open files ("socket:[123]").
QSet<QByteArray> socketInodesOf(pid_t pid)
{
    QSet<QByteArray> inodes;
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList fds = QDir(fdDir).entryList(QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        char target[64];
        const ssize_t n = ::readlink(QFile::encodeName(fdDir + QLatin1Char('/') + fd).constData(), target, sizeof target);
        const QByteArray link(target, n > 0 ? int(n) : 0);
        if (link.startsWith("socket:[") && link.endsWith(']'))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    return inodes;
}

QStringList notedSockets(const QString &folder)
{
    QFile note(folder + QLatin1Char('/') + NoteFileName);
    if (!note.open(QIODevice::ReadOnly))
        return {};
    return QFile::decodeName(note.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void noteListeningSockets(pid_t pid, const QString &folder)
{
    if (pid <= 0 || folder.isEmpty())
        return;
    const QSet<QByteArray> inodes = socketInodesOf(pid);
    QFile table(QStringLiteral("/proc/net/unix"));
    if (inodes.isEmpty() || !table.open(QIODevice::ReadOnly))
        return;
    QStringList paths = notedSockets(folder);
    const QStringList before = paths;
    // Num RefCount Protocol Flags Type St Inode Path: a listening socket has
    // the flag 0x10000; a path names one in the file system (an abstract one
    // starts with '@').
    constexpr uint Listening = 0x10000;
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> f = table.readLine().simplified().split(' ');
        if (f.size() >= 8 && (f[3].toUInt(nullptr, 16) & Listening) && f[7].startsWith('/') && inodes.contains(f[6])) {
            const QString path = QFile::decodeName(f[7]);
            if (!paths.contains(path))
                paths << path;
        }
    }
    if (paths == before)
        return;
    QFile note(folder + QLatin1Char('/') + NoteFileName);
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
        note.write(QFile::encodeName(paths.join(QLatin1Char('\n'))) + '\n');
}

void removeNotedSockets(const QString &folder)
{
    for (const QString &path : notedSockets(folder)) {
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        // Only what is still one of this user's sockets: nothing else is ever removed.
        if (::lstat(name.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid())
            ::unlink(name.constData());
    }
}

} // namespace engine

/*
 * Tests whether a file opens for reading and is free of conflicting locks, and whether its
 * permissions lack every write bit.
 */
#include "FileTrial.h"

#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

bool trialOpen(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool free = true;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    // This only asks and takes no lock: l_type comes back as F_UNLCK when a write lock on the
    // whole file (l_len 0 reaches to its end) would meet no conflict.
    if (fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK)
        free = false;
    if (free) {
        if (flock(fd, LOCK_SH | LOCK_NB) != 0)
            free = false;
        else
            flock(fd, LOCK_UN);
    }
    ::close(fd);
    return free;
}

bool isReadOnlyFile(const QString &path)
{
    const QFile::Permissions perms = QFile::permissions(path);
    return !(perms & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

} // namespace platform

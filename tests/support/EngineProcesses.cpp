#include "EngineProcesses.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace testsupport {

namespace {
QString profilePrefix(pid_t owner)
{
    return QDir::tempPath() + QStringLiteral("/wordhost-%1/engine-%2-").arg(getuid()).arg(owner ? owner : getpid());
}
} // namespace

namespace {
QList<pid_t> enginesWith(const QByteArray &needle)
{
    QList<pid_t> out;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &e : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool num = false;
        const int pid = e.toInt(&num);
        if (!num)
            continue;
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(e));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray cmd = f.readAll();
        if (cmd.contains("soffice.bin")) {
            if (cmd.contains(needle)) {
                // A zombie has already ended.
                QFile st(QStringLiteral("/proc/%1/stat").arg(e));
                if (st.open(QIODevice::ReadOnly) && st.readAll().contains(") Z "))
                    continue;
                out << pid;
            }
        }
    }
    return out;
}
} // namespace

QList<pid_t> enginePids(pid_t owner)
{
    return enginesWith(profilePrefix(owner).toUtf8());
}

QList<pid_t> enginePidsOfUser(uid_t uid)
{
    return enginesWith((QDir::tempPath() + QStringLiteral("/wordhost-%1/engine-").arg(uid)).toUtf8());
}

int engineProfileCount(pid_t owner)
{
    const QString prefix = profilePrefix(owner);
    const QDir root(prefix.section(QLatin1Char('/'), 0, -2));
    const QString stem = prefix.section(QLatin1Char('/'), -1);
    return int(root.entryList({stem + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot).size());
}

bool processAlive(pid_t pid)
{
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    QFile st(QStringLiteral("/proc/%1/stat").arg(pid));
    return !(st.open(QIODevice::ReadOnly) && st.readAll().contains(") Z "));
}

bool waitUntil(const std::function<bool()> &pred, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QString testData(const QString &name)
{
    return QStringLiteral(WORDHOST_TESTDATA "/") + name;
}

QString binDir()
{
    return QStringLiteral(WORDHOST_BINDIR);
}

} // namespace testsupport

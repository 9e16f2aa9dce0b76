/*
 * Finds engine processes by reading command lines under /proc and looking for the profile folder
 * each engine was started with. The folder's name holds the user id and the owner's process id, so
 * one text prefix serves both the process search and the count of folders on disk. A marker file
 * in the folder sets spare engines apart. The waiting helper keeps the event loop running and
 * stops early when an unexpected modal window has been reported.
 */
#include "EngineProcesses.h"
#include "ModalAnswerer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <unistd.h>

namespace testsupport {

namespace {
// Owner 0 stands for this process. The closing hyphen keeps owner 12 from matching the folders of
// owner 123.
QString profilePrefix(pid_t owner)
{
    return QDir::tempPath() + QStringLiteral("/wordhost-%1/engine-%2-").arg(getuid()).arg(owner ? owner : getpid());
}

// A spare engine's profile folder carries a marker until a connection takes it.
bool isSpareProfile(const QString &folder)
{
    return QFile::exists(folder + QStringLiteral("/spare"));
}

// The arguments in cmdline are separated by NUL bytes; the profile is passed as a file URL and is
// turned back into a local path here.
QString profileOf(const QByteArray &cmdline)
{
    const QByteArray key = "-env:UserInstallation=";
    for (const QByteArray &arg : cmdline.split('\0'))
        if (arg.startsWith(key))
            return QUrl(QString::fromUtf8(arg.mid(key.size()))).toLocalFile();
    return {};
}
} // namespace

namespace {
QList<pid_t> enginesWith(const QByteArray &needle, bool spares)
{
    QList<pid_t> out;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &e : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool num = false;
        const int pid = e.toInt(&num);
        if (!num)
            continue;
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(e));
        // A process can end between the listing and this open; it is then passed over.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray cmd = f.readAll();
        if (cmd.contains("soffice.bin")) {
            if (cmd.contains(needle)) {
                // A zombie has already ended.
                QFile st(QStringLiteral("/proc/%1/stat").arg(e));
                // The state letter follows the name in parentheses, as in "123 (soffice.bin) Z 1".
                if (st.open(QIODevice::ReadOnly) && st.readAll().contains(") Z "))
                    continue;
                if (!spares && isSpareProfile(profileOf(cmd)))
                    continue;
                out << pid;
            }
        }
    }
    return out;
}
} // namespace

QList<pid_t> enginePids(pid_t owner, bool spares)
{
    return enginesWith(profilePrefix(owner).toUtf8(), spares);
}

QList<pid_t> enginePidsOfUser(uid_t uid, bool spares)
{
    // The prefix stops before the owner's process id, so engines of any owner under this user
    // match.
    return enginesWith((QDir::tempPath() + QStringLiteral("/wordhost-%1/engine-").arg(uid)).toUtf8(), spares);
}

int engineProfileCount(pid_t owner)
{
    const QString prefix = profilePrefix(owner);
    // Splits the prefix into the folder to list and the start of the names to look for in it.
    const QDir root(prefix.section(QLatin1Char('/'), 0, -2));
    const QString stem = prefix.section(QLatin1Char('/'), -1);
    int count = 0;
    for (const QString &name : root.entryList({stem + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot))
        count += isSpareProfile(root.filePath(name)) ? 0 : 1;
    return count;
}

bool processAlive(pid_t pid)
{
    // Signal 0 tests for the process without disturbing it. Zero and negative ids are turned away
    // first, because kill would take them as process groups.
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    QFile st(QStringLiteral("/proc/%1/stat").arg(pid));
    return !(st.open(QIODevice::ReadOnly) && st.readAll().contains(") Z "));
}

bool waitUntil(const std::function<bool()> &pred, int ms)
{
    // Each unexpected window ends one wait at once: the one that was waiting
    // on what it kept back.
    static qsizetype reported = 0;
    watchUnexpectedModals();
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds succeeds even with ms
    // = 0.
    while (!pred()) {
        const QStringList unexpected = unexpectedModals();
        if (unexpected.size() > reported) {
            // The count outlives this call, so a window already reported does not end later waits
            // too.
            reported = unexpected.size();
            qWarning("the wait gives up: %s", qPrintable(unexpected.last()));
            return false;
        }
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

QString copyFixture(const QString &fixture, const QString &to)
{
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(to);
    if (!QFile::copy(testData(fixture), to))
        return QString();
    // The copy takes over the fixture's permissions; a read-only source tree would otherwise give
    // a file the test cannot write.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

QString binDir()
{
    return QStringLiteral(WORDHOST_BINDIR);
}

} // namespace testsupport

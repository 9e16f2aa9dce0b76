#include "engine/process/EngineProcess.h"
#include "engine/EngineError.h"
#include "engine/EngineLog.h"
#include "engine/process/ChildEnvironment.h"
#include "engine/process/EngineProfile.h"
#include "engine/process/EngineSockets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QUrl>
#include <cstring>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {

namespace {
std::atomic<int> g_sequence{0};
std::atomic<int> g_screenDpi{0};

bool pidAlive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// The file in each profile folder that names the program owning it.
const QString OwnerFileName = QStringLiteral("owner");

// A process's start time (clock ticks after boot, from /proc/<pid>/stat): with
// the pid it names one process, even after the pid has been given to another.
QByteArray startTimeOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks; the fields after it are plain.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

bool ownerAlive(const QString &folder, const QString &name)
{
    QFile f(folder + QLatin1Char('/') + OwnerFileName);
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> owner = f.readAll().trimmed().split(' ');
        const pid_t pid = owner.value(0).toInt();
        return pidAlive(pid) && startTimeOf(pid) == owner.value(1);
    }
    // A folder without the file: its name carries the owner's pid.
    return pidAlive(name.section(QLatin1Char('-'), 1, 1).toInt());
}
} // namespace

EngineProcess::~EngineProcess()
{
    kill();
}

QString EngineProcess::engineBinary()
{
    // Another engine installation (or, for a test, none at all) may be named.
    const QString chosen = qEnvironmentVariable("WORDHOST_ENGINE");
    return chosen.isEmpty() ? QStringLiteral(LO_PROGRAM_DIR "/soffice.bin") : chosen;
}

void EngineProcess::writeOwner(const QString &folder)
{
    QFile f(folder + QLatin1Char('/') + OwnerFileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(QByteArray::number(getpid()) + ' ' + startTimeOf(getpid()) + '\n') < 0)
        throw EngineError(QStringLiteral("ワードプロセッサの作業用フォルダ（%1）に書き込めません．").arg(folder));
}

QString EngineProcess::profileRoot()
{
    // A temporary folder that does not exist reads as "": never the root folder.
    const QString tmp = QDir::tempPath();
    return (tmp.isEmpty() ? QStringLiteral("/tmp") : tmp) + QStringLiteral("/wordhost-") + QString::number(getuid());
}

QString EngineProcess::profileUrl() const
{
    return QUrl::fromLocalFile(m_profile).toString(QUrl::FullyEncoded);
}

void EngineProcess::removeStaleProfiles()
{
    const QDir root(profileRoot());
    const auto entries = root.entryList({QStringLiteral("engine-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        // A program killed outright leaves its engines' folders behind (its
        // engines end with it); a program still running keeps its own.
        if (!ownerAlive(root.filePath(name), name)) {
            removeNotedSockets(root.filePath(name));
            QDir(root.filePath(name)).removeRecursively();
        }
    }
}

void EngineProcess::start(bool headless)
{
    if (m_pid > 0)
        throw EngineError(QStringLiteral("エンジンは既に起動しています"));
    spawn(headless);
}

void EngineProcess::spawn(bool headless)
{
    // Said plainly before anything else would fail on it.
    if (!QFileInfo(engineBinary()).isExecutable())
        throw EngineError(QStringLiteral("ワードプロセッサのプログラム（%1）が見つかりません．").arg(engineBinary()));
    const QString prepared = preparedProfileDir();
    removeStaleProfiles();

    const int seq = ++g_sequence;
    QString profile = profileRoot() + QStringLiteral("/engine-%1-%2").arg(getpid()).arg(seq);
    QDir().mkpath(profileRoot());
    QFile::setPermissions(profileRoot(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::error_code ec;
    std::filesystem::remove_all(profile.toStdString(), ec);
    std::filesystem::copy(prepared.toStdString(), profile.toStdString(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    if (ec) {
        qCWarning(lcEngine) << "cannot copy the engine profile to" << profile << ":" << ec.message().c_str();
        QDir(profile).removeRecursively();
        throw EngineError(QStringLiteral("ワードプロセッサの作業用フォルダ（%1）に書き込めません．").arg(profileRoot()));
    }
    m_profile = profile;
    writeOwner(m_profile);
    // The engine's own temporary files (its lu*.tmp folder) go inside the
    // profile: an engine that is killed never removes them itself, and the
    // profile is removed however the engine ends.
    const QString tempDir = m_profile + QStringLiteral("/tmp");
    if (!QDir().mkpath(tempDir))
        throw EngineError(QStringLiteral("ワードプロセッサの作業用フォルダ（%1）に書き込めません．").arg(profileRoot()));
    m_pipe = QStringLiteral("wordhost_%1_%2_%3").arg(getpid()).arg(seq).arg(QDateTime::currentMSecsSinceEpoch() % 1000000);

    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are allowed in a threaded program.
    const QByteArray bin = engineBinary().toLocal8Bit();
    const QByteArray envArg = "-env:UserInstallation=" + profileUrl().toUtf8();
    const QByteArray accept = "--accept=pipe,name=" + m_pipe.toUtf8() + ";urp;StarOffice.ComponentContext";
    const QByteArray logPath = logFile().toLocal8Bit();
    // The plain X11 plugin: its windows can be reparented into ours. No session
    // manager: the engine is not a program of the user's session.
    QList<QByteArray> set{"TMPDIR=" + tempDir.toLocal8Bit(),
                          headless ? "SAL_USE_VCLPLUGIN=svp" : "SAL_USE_VCLPLUGIN=gen"};
    // The engine reads no scale of the toolkit's: told the resolution, its
    // menus, toolbars and page match the form's at 150 % or 200 %. One the
    // user set for it stays.
    if (!headless && g_screenDpi > 0 && !qEnvironmentVariableIsSet("SAL_FORCEDPI"))
        set << "SAL_FORCEDPI=" + QByteArray::number(g_screenDpi.load());
    ChildEnvironment env(set, {"SESSION_MANAGER="});
    const char *argv[] = {bin.constData(), envArg.constData(), accept.constData(),
                          "--nologo", "--norestore", "--nodefault", "--nolockcheck",
                          "--nofirststartwizard", headless ? "--headless" : nullptr, nullptr};

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw EngineError(QStringLiteral("エンジンを起動できません：%1").arg(QString::fromLocal8Bit(strerror(errno))));
    if (pid == 0) {
        setsid();
        // The engine must not outlive us, even when we are killed outright.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        if (m_niceness != 0)
            setpriority(PRIO_PROCESS, 0, m_niceness);
        // The engine gets the signals' usual meaning, not what this program chose.
        std::signal(SIGPIPE, SIG_DFL);
        int fd = open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        int nullfd = open("/dev/null", O_RDONLY);
        if (nullfd >= 0) {
            dup2(nullfd, 0);
            close(nullfd);
        }
        execve(argv[0], const_cast<char **>(argv), env.envp());
        _exit(127);
    }
    m_pid = pid;
}

bool EngineProcess::restorePriority()
{
    // The engine is a process group of its own: this reaches every thread it has.
    if (m_pid <= 0 || m_niceness == 0)
        return true;
    if (setpriority(PRIO_PGRP, m_pid, 0) != 0)
        return false;
    m_niceness = 0;
    return true;
}

bool EngineProcess::isRunning()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || (r < 0 && errno == ECHILD)) {
        m_endStatus = r == m_pid ? status : -1;
        m_pid = -1;
        return false;
    }
    return true;
}

bool EngineProcess::waitForExit(int timeoutMs)
{
    for (int waited = 0;; waited += 20) {
        if (!isRunning())
            return true;
        if (waited >= timeoutMs)
            return false;
        usleep(20 * 1000);
    }
}

void EngineProcess::noteSockets()
{
    if (m_pid > 0)
        noteListeningSockets(m_pid, m_profile);
}

void EngineProcess::kill()
{
    if (m_pid > 0) {
        // A killed engine leaves its pipes behind, also those made after the
        // last note.
        noteSockets();
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    removeProfile();
}

QString EngineProcess::howItEnded() const
{
    if (m_endStatus < 0)
        return {};
    if (WIFSIGNALED(m_endStatus))
        return QStringLiteral("killed by signal %1 (%2)%3")
            .arg(WTERMSIG(m_endStatus))
            .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(m_endStatus))),
                 WCOREDUMP(m_endStatus) ? QStringLiteral(", core dumped") : QString());
    return QStringLiteral("exited with status %1").arg(WEXITSTATUS(m_endStatus));
}

QString EngineProcess::logFile() const
{
    return m_profile.isEmpty() ? QString() : m_profile + QStringLiteral("/engine.log");
}

QString EngineProcess::lastMessages(int maxBytes) const
{
    QFile log(logFile());
    if (m_profile.isEmpty() || !log.open(QIODevice::ReadOnly))
        return {};
    if (log.size() > maxBytes)
        log.seek(log.size() - maxBytes);
    return QString::fromLocal8Bit(log.readAll());
}

void EngineProcess::removeProfile()
{
    if (m_pid > 0 || m_profile.isEmpty())
        return;
    removeNotedSockets(m_profile);
    QDir(m_profile).removeRecursively();
    m_profile.clear();
}

void EngineProcess::setScreenDpi(int dpi)
{
    g_screenDpi = dpi;
}

int EngineProcess::screenDpi()
{
    return g_screenDpi;
}

} // namespace engine

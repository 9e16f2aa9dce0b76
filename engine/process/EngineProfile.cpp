#include "engine/process/EngineProfile.h"
#include "engine/EngineError.h"
#include "engine/EngineLog.h"
#include "engine/process/ChildEnvironment.h"
#include "engine/process/EngineProcess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {

namespace {

QByteArray prop(const char *path, const char *name, const char *value)
{
    return QByteArray("<item oor:path=\"") + path + "\"><prop oor:name=\"" + name
        + "\" oor:op=\"fuse\"><value>" + value + "</value></prop></item>\n";
}

int runOnce(const QString &profileUrl, const QString &tempDir)
{
    const QByteArray bin = EngineProcess::engineBinary().toLocal8Bit();
    const QByteArray env = "-env:UserInstallation=" + profileUrl.toUtf8();
    // Its temporary files stay inside the folder being prepared: the first
    // start ends by asking for a restart and leaves them behind.
    ChildEnvironment childEnv({"TMPDIR=" + tempDir.toLocal8Bit()});
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        setsid();
        const char *argv[] = {bin.constData(), env.constData(), "--headless",
                              "--terminate_after_init", "--nologo", "--norestore",
                              "--nolockcheck", nullptr};
        execve(argv[0], const_cast<char **>(argv), childEnv.envp());
        _exit(127);
    }
    int status = 0;
    for (int i = 0; i < 1200; ++i) { // 120 s at most
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(100 * 1000);
    }
    ::kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

} // namespace

QByteArray profileSettingsXcu()
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                   "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    // Japanese user interface.
    x += prop("/org.openoffice.Office.Linguistic/General", "UILocale", "ja");
    x += prop("/org.openoffice.Setup/L10N", "ooLocale", "ja");
    // Nothing may pop up on its own inside the docked window: no first-start
    // wizard, tip of the day, what's-new bar, crash recovery or autosave.
    x += prop("/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay", "false");
    x += prop("/org.openoffice.Office.Common/Misc", "FirstRun", "false");
    x += prop("/org.openoffice.Setup/Office", "ooSetupInstCompleted", "true");
    x += prop("/org.openoffice.Setup/Product", "ooSetupLastVersion", "7.4");
    x += prop("/org.openoffice.Office.Recovery/AutoSave", "Enabled", "false");
    x += prop("/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", "false");
    x += prop("/org.openoffice.Office.Common/Save/Document", "WarnAlienFormat", "false");
    x += prop("/org.openoffice.Office.Common/Save/Document", "CreateBackup", "false");
    // Documents the engine opens on its own (its own menu) add no thumbnail to
    // a recent list nobody sees either.
    x += prop("/org.openoffice.Office.Common/History", "RecentDocsThumbnail", "false");
    // Documents from outside never run their macros.
    x += prop("/org.openoffice.Office.Common/Security/Scripting", "MacroSecurityLevel", "3");
    x += "</oor:items>\n";
    return x;
}

QString preparedProfileDir()
{
    QFile versionrc(QStringLiteral(LO_PROGRAM_DIR "/versionrc"));
    versionrc.open(QIODevice::ReadOnly);
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(versionrc.readAll());
    h.addData(profileSettingsXcu());
    const QString key = QString::fromLatin1(h.result().toHex().left(12));
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/wordhost");
    const QString dir = base + QStringLiteral("/profile-") + key;
    if (QFile::exists(dir + QStringLiteral("/ready")))
        return dir;

    const QString tmp = dir + QStringLiteral(".tmp-") + QString::number(getpid());
    QDir(tmp).removeRecursively();
    if (!QDir().mkpath(tmp + QStringLiteral("/user")))
        throw EngineError(QStringLiteral("ワードプロセッサの設定フォルダ（%1）を作成できません．").arg(base));
    QFile xcu(tmp + QStringLiteral("/user/registrymodifications.xcu"));
    if (!xcu.open(QIODevice::WriteOnly) || xcu.write(profileSettingsXcu()) < 0)
        throw EngineError(QStringLiteral("ワードプロセッサの設定フォルダ（%1）を作成できません．").arg(base));
    xcu.close();

    const QString url = QUrl::fromLocalFile(tmp).toString(QUrl::FullyEncoded);
    const QString tempDir = tmp + QStringLiteral("/tmp");
    int rc = -1;
    // The first start on an empty profile ends with a restart request (81).
    for (int i = 0; i < 3 && rc != 0; ++i)
        rc = QDir().mkpath(tempDir) ? runOnce(url, tempDir) : -1;
    // Each engine gets a temporary folder of its own: none is copied from here.
    QDir(tempDir).removeRecursively();
    if (rc != 0) {
        QDir(tmp).removeRecursively();
        qCWarning(lcEngine) << "preparing the engine profile ended with exit code" << rc;
        throw EngineError(QStringLiteral("ワードプロセッサを起動できません．"));
    }
    QFile(tmp + QStringLiteral("/ready")).open(QIODevice::WriteOnly);
    // Another program may have prepared the same profile meanwhile; either copy serves.
    if (!QDir().rename(tmp, dir))
        QDir(tmp).removeRecursively();
    return dir;
}

} // namespace engine

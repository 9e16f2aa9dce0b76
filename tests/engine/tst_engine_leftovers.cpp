// What a program killed outright leaves behind: its engine ends with it, and the
// next program to start an engine removes its profile folder and its pipes,
// while those of programs still running stay. An engine killed outright leaves
// none of its own temporary files in the user's temporary folder, nor its pipes
// in the folder every program shares.
#include "UserFolders.h"
#include "engine/process/EngineProcess.h"
#include "engine/process/EngineProfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using engine::EngineProcess;

namespace {
struct Holder {
    QProcess process;
    pid_t engine = 0;
    QString profile;
    QStringList pipes;
    ~Holder()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

// The sockets a process listens on, as the system's socket list tells (the
// engine's pipes are sockets in a shared folder, whatever TMPDIR says).
QStringList pipesOf(pid_t pid)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-xlpn")});
    ss.waitForFinished(10000);
    QStringList paths;
    const QString owner = QStringLiteral("pid=%1,").arg(pid);
    for (const QString &line : QString::fromLocal8Bit(ss.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (line.contains(owner) && f.size() > 4 && f[4].startsWith(QLatin1Char('/')))
            paths << f[4];
    }
    return paths;
}

bool start(Holder &h)
{
    h.process.start(QStringLiteral(HOLDER_PROGRAM), {});
    if (!h.process.waitForReadyRead(60000))
        return false;
    const QStringList line = QString::fromLocal8Bit(h.process.readLine()).trimmed().split(QLatin1Char(' '));
    h.engine = line.value(0).toInt();
    h.profile = line.value(1);
    h.pipes = pipesOf(h.engine);
    return h.engine > 0 && QDir(h.profile).exists() && h.pipes.size() >= 2;
}

bool alive(pid_t pid)
{
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    QFile st(QStringLiteral("/proc/%1/stat").arg(pid));
    return !(st.open(QIODevice::ReadOnly) && st.readAll().contains(") Z "));
}

bool waitFor(const std::function<bool()> &pred, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QTest::qWait(20);
    return pred();
}

// Waits until the engine listens on its own pipe and on the one that keeps it
// single; empty when it never does.
QStringList waitForPipes(pid_t pid, const QString &pipeName)
{
    QStringList pipes;
    const bool listening = waitFor([&] {
        pipes = pipesOf(pid);
        return pipes.size() >= 2 && pipes.filter(pipeName).size() == 1;
    }, 60000);
    return listening ? pipes : QStringList();
}

// A folder that looks like an engine's, owned as `owner` says.
QString fakeFolder(const QString &name, const QByteArray &owner)
{
    const QString dir = EngineProcess::profileRoot() + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    if (!owner.isNull()) {
        QFile f(dir + QStringLiteral("/owner"));
        f.open(QIODevice::WriteOnly);
        f.write(owner);
    }
    return dir;
}
} // namespace

class Leftovers : public QObject {
    Q_OBJECT
private slots:
    void aKilledEnginesTemporaryFilesGoWithItsProfile()
    {
        const testsupport::OwnTempFolder tmp;
        QVERIFY(tmp.isValid());

        EngineProcess engine;
        engine.start(true);
        const QString profile = engine.profileDir();
        QVERIFY(profile.startsWith(tmp.path() + QLatin1Char('/')));
        // The engine has made its temporary folder: inside its profile.
        const auto own = [&] {
            return QDir(profile + QStringLiteral("/tmp")).entryList({QStringLiteral("lu*")}, QDir::Dirs).size();
        };
        QVERIFY(waitFor([&] { return own() > 0; }, 60000));
        const QStringList pipes = waitForPipes(engine.pid(), engine.pipeName());
        QVERIFY2(!pipes.isEmpty(), qPrintable(pipesOf(engine.pid()).join(QLatin1Char(' '))));
        engine.kill();
        QVERIFY(!QDir(profile).exists());
        for (const QString &p : pipes)
            QVERIFY2(!QFileInfo::exists(p), qPrintable(p));
        // Nothing of the engine's in the user's temporary folder; our profile
        // root, emptied, is all there is.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QFileInfo(EngineProcess::profileRoot()).fileName()});
        QCOMPARE(QDir(EngineProcess::profileRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void aKilledProgramsFolderGoesAndALiveOnesStays()
    {
        Holder killed, running;
        QVERIFY(start(killed));
        QVERIFY(start(running));

        ::kill(pid_t(killed.process.processId()), SIGKILL);
        killed.process.waitForFinished(5000);
        // The engine does not outlive its program; its folder is left behind.
        QVERIFY(waitFor([&] { return !alive(killed.engine); }, 3000));
        QVERIFY(QDir(killed.profile).exists());
        for (const QString &p : killed.pipes)
            QVERIFY2(QFileInfo::exists(p), qPrintable(p));

        // Owners named by pid and start time: pid 1 is alive, but started at
        // another time than recorded, so its pid was given to another process.
        const QString reused = fakeFolder(QStringLiteral("engine-1-1"), "1 1\n");
        const QString ours = fakeFolder(QStringLiteral("engine-999999-1"), QByteArray());
        EngineProcess::writeOwner(ours);

        EngineProcess next;
        next.start(true);
        QVERIFY(!QDir(killed.profile).exists());
        for (const QString &p : killed.pipes)
            QVERIFY2(!QFileInfo::exists(p), qPrintable(p));
        QVERIFY(!QDir(reused).exists());
        QVERIFY(QDir(running.profile).exists());
        for (const QString &p : running.pipes)
            QVERIFY2(QFileInfo::exists(p), qPrintable(p));
        QVERIFY(QDir(ours).exists());
        QVERIFY(alive(running.engine));
        QDir(ours).removeRecursively();
    }

    void preparingTheProfileLeavesNothingInTheTemporaryFolder()
    {
        // An empty cache: the profile every engine starts from is prepared anew.
        QTemporaryDir cache;
        const testsupport::OwnTempFolder tmp;
        QVERIFY(tmp.isValid());
        const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const QString prepared = engine::preparedProfileDir();
        qputenv("XDG_CACHE_HOME", cacheBefore);
        QVERIFY(prepared.startsWith(cache.path() + QLatin1Char('/')));
        QVERIFY(QFileInfo::exists(prepared + QStringLiteral("/ready")));
        const QStringList left = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
        // Nor does it carry temporary files on into every engine's profile.
        QVERIFY(!QFileInfo::exists(prepared + QStringLiteral("/tmp")));
    }
};

QTEST_GUILESS_MAIN(Leftovers)
#include "tst_engine_leftovers.moc"

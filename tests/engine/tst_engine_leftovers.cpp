// What a program killed outright leaves behind: its engine ends with it, and the
// next program to start an engine removes its profile folder, while the folders
// of programs still running stay. An engine killed outright leaves none of its
// own temporary files in the user's temporary folder.
#include "UserFolders.h"
#include "engine/process/EngineProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using engine::EngineProcess;

namespace {
struct Holder {
    QProcess process;
    pid_t engine = 0;
    QString profile;
    ~Holder()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

bool start(Holder &h)
{
    h.process.start(QStringLiteral(HOLDER_PROGRAM), {});
    if (!h.process.waitForReadyRead(60000))
        return false;
    const QStringList line = QString::fromLocal8Bit(h.process.readLine()).trimmed().split(QLatin1Char(' '));
    h.engine = line.value(0).toInt();
    h.profile = line.value(1);
    return h.engine > 0 && QDir(h.profile).exists();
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
        engine.kill();
        QVERIFY(!QDir(profile).exists());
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

        // Owners named by pid and start time: pid 1 is alive, but started at
        // another time than recorded, so its pid was given to another process.
        const QString reused = fakeFolder(QStringLiteral("engine-1-1"), "1 1\n");
        const QString ours = fakeFolder(QStringLiteral("engine-999999-1"), QByteArray());
        EngineProcess::writeOwner(ours);

        EngineProcess next;
        next.start(true);
        QVERIFY(!QDir(killed.profile).exists());
        QVERIFY(!QDir(reused).exists());
        QVERIFY(QDir(running.profile).exists());
        QVERIFY(QDir(ours).exists());
        QVERIFY(alive(running.engine));
        QDir(ours).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(Leftovers)
#include "tst_engine_leftovers.moc"

// The spare engine: started ahead at a low priority, taken by the next connection
// at the normal one, replaced in the background, and ended on request; a spare
// that died meanwhile is passed over.
#include "EngineProcesses.h"
#include "engine/model/WordApplication.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace engine;
using namespace testsupport;

class SpareEngine : public QObject {
    Q_OBJECT

    static int niceOf(pid_t pid)
    {
        errno = 0;
        return getpriority(PRIO_PROCESS, id_t(pid));
    }

    static pid_t readySpare()
    {
        TWordApplication::KeepSpareEngine();
        if (!waitUntil([] { return TWordApplication::SpareEngineReady(); }, 120000))
            return 0;
        return TWordApplication::SpareEngineId();
    }

private slots:
    void cleanup()
    {
        TWordApplication::DiscardSpareEngine();
        QVERIFY(enginePids(0, true).isEmpty());
        QCOMPARE(engineProfileCount(), 0);
    }

    void theNextConnectTakesTheSpareAndAnotherFollows()
    {
        const pid_t spare = readySpare();
        QVERIFY(spare > 0);
        QCOMPARE(niceOf(spare), 19);
        // Waiting to be taken, it is no engine in use.
        QVERIFY(enginePids().isEmpty());
        QCOMPARE(enginePids(0, true), QList<pid_t>{spare});

        TWordApplication app;
        app.Connect();
        QCOMPARE(app.ProcessId(), spare);
        QCOMPARE(niceOf(spare), 0);
        QCOMPARE(enginePids(), QList<pid_t>{spare});
        QCOMPARE(app.Documents().Count(), 0);
        QVERIFY(app.MainWindowId() != 0);
        // The spare that follows is another process; the connection's engine
        // still ends with its Quit.
        QVERIFY(waitUntil([&] { return TWordApplication::SpareEngineReady() && TWordApplication::SpareEngineId() != spare; }, 120000));
        const pid_t next = TWordApplication::SpareEngineId();
        QCOMPARE(enginePids(0, true).size(), 2);
        app.Quit();
        app.Disconnect();
        QVERIFY(waitUntil([&] { return enginePids(0, true) == QList<pid_t>{next}; }, 10000));
    }

    void aSpareThatDiedIsPassedOver()
    {
        const pid_t spare = readySpare();
        QVERIFY(spare > 0);
        ::kill(spare, SIGKILL);
        TWordApplication app;
        app.Connect();
        QVERIFY(app.ProcessId() != spare);
        QVERIFY(app.IsAlive());
        app.Quit();
        app.Disconnect();
    }
};

QTEST_MAIN(SpareEngine)
#include "tst_engine_spare.moc"

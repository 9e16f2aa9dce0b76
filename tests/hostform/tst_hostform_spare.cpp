// The host form with the spare engine a program keeps: every open gets an engine
// that no earlier document touched, and the engine the form was shown with serves
// the first open as long as it has never held a document.
#include "TestForm.h"
#include "engine/WordApplication.h"

#include <QTemporaryDir>

using namespace testsupport;
using engine::TWordApplication;

class HostFormSpare : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString copyOf(const QString &name)
    {
        const QString p = m_dir.filePath(name);
        QFile::copy(testData(QStringLiteral("plain.doc")), p);
        return p;
    }

    static pid_t readySpare()
    {
        if (!waitUntil([] { return TWordApplication::SpareEngineReady(); }, 120000))
            return 0;
        return TWordApplication::SpareEngineId();
    }

private slots:
    void init() { TWordApplication::KeepSpareEngine(); }
    void cleanup()
    {
        TWordApplication::DiscardSpareEngine();
        QVERIFY(waitUntil([] { return enginePids(0, true).isEmpty(); }, 10000));
    }

    void eachOpenGetsAnEngineNoDocumentTouched_data()
    {
        QTest::addColumn<bool>("shownWithFile");
        QTest::newRow("shown with a file") << true;
        QTest::newRow("shown empty, then opened") << false;
    }

    void eachOpenGetsAnEngineNoDocumentTouched()
    {
        QFETCH(bool, shownWithFile);
        const pid_t spare = readySpare();
        QVERIFY(spare > 0);
        TestForm f;
        if (shownWithFile)
            f.setWdfFileFullPath(copyOf(QStringLiteral("first.doc")));
        QVERIFY(f.showAndWait());
        QCOMPARE(f.wdfWordApp()->ProcessId(), spare);
        if (!shownWithFile) {
            QVERIFY(!f.FwdfFileOpened);
            QVERIFY(!f.wdfWordFileOpen(copyOf(QStringLiteral("first.doc")), false).isEmpty());
        }
        // The first open kept the engine it was shown with: it had held nothing.
        QVERIFY(f.FwdfFileOpened);
        QCOMPARE(f.wdfWordApp()->ProcessId(), spare);
        QCOMPARE(enginePids(), QList<pid_t>{spare});

        // The next open leaves that engine for the next spare.
        const pid_t next = readySpare();
        QVERIFY(next > 0 && next != spare);
        QVERIFY(!f.wdfWordFileOpen(copyOf(QStringLiteral("second.doc")), false).isEmpty());
        QCOMPARE(f.wdfWordApp()->ProcessId(), next);
        QVERIFY(waitUntil([&] { return !processAlive(spare); }, 10000));
        QCOMPARE(enginePids(), QList<pid_t>{next});

        // Closing the form leaves only a spare, for the program's next form.
        QVERIFY(f.close());
        QVERIFY(waitUntil([&] { return enginePids().isEmpty() && !processAlive(next); }, 10000));
        QVERIFY(readySpare() > 0);
        QCOMPARE(enginePids(0, true).size(), 1);
    }
};

QTEST_MAIN(HostFormSpare)
#include "tst_hostform_spare.moc"

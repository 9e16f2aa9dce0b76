// The host form with the spare engine a program keeps: every open gets an engine
// that no earlier document touched, and the engine the form was shown with serves
// the first open as long as it has never held a document.
#include "ModalAnswerer.h"
#include "TestForm.h"
#include "XKeys.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordDocument.h"
#include "engine/model/WordShapes.h"
#include "engine/process/LockFile.h"
#include "engine/process/SpareEngine.h"

#include <QTemporaryDir>

#include <atomic>
#include <csignal>

using namespace testsupport;
using engine::TWordApplication;
using engine::LockFile::Holder;

class HostFormSpare : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString copyOf(const QString &name) { return copyFixture(QStringLiteral("plain.doc"), m_dir.filePath(name)); }

    static bool spareHolds(const QString &file)
    {
        return waitUntil([&] { return TWordApplication::SpareEngineReady()
                                   && engine::LockFile::holderOf(file) == Holder::Spare; }, 120000);
    }

    static QString bodyText(TestForm &f) { return f.wdfWordDoc()->document().Content().Text(); }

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

    // A program that names its document has it loaded by the spare while it
    // waits: the form shows it, and it takes the user's keys like any other.
    void theDocumentLoadedAheadIsShownAndTakesKeys()
    {
        const QString file = copyOf(QStringLiteral("ahead.doc"));
        TWordApplication::KeepSpareEngine(file);
        QVERIFY(spareHolds(file));
        TestForm f;
        f.setWdfFileFullPath(file);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^the document loaded ahead is shown")));
        QVERIFY(f.showAndWait());
        QVERIFY(f.FwdfFileOpened);
        QCOMPARE(f.windowTitle(), QStringLiteral("ahead"));
        QCOMPARE(engine::LockFile::holderOf(file, f.wdfWordApp()->ProfileDir()), Holder::Own);
        QVERIFY(f.wdfWordDoc()->Saved());

        QVERIFY(clickInto(f.wdfWordHandle(), f.PanelLeft->mapToGlobal(f.PanelLeft->rect().center())));
        typeText(QStringLiteral("xyz"));
        QVERIFY2(waitUntil([&] { return bodyText(f).contains(QStringLiteral("xyz")); }, 5000), qPrintable(bodyText(f)));
        QVERIFY(!f.wdfWordDoc()->Saved());

        ModalAnswerer discard([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        QVERIFY(f.close());
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 10000));
    }

    // A form given another file never shows the one loaded ahead: it is closed,
    // its lock with it, and the form's file is loaded into the same engine.
    void anotherFileIsOpenedInsteadOfTheOneLoadedAhead()
    {
        const QString ahead = copyOf(QStringLiteral("ahead.doc"));
        const QString other = copyOf(QStringLiteral("other.doc"));
        TWordApplication::KeepSpareEngine(ahead);
        QVERIFY(spareHolds(ahead));
        const pid_t spare = TWordApplication::SpareEngineId();
        TestForm f;
        f.setWdfFileFullPath(other);
        QVERIFY(f.showAndWait());
        QVERIFY(f.FwdfFileOpened);
        QCOMPARE(f.wdfWordApp()->ProcessId(), spare);
        QCOMPARE(f.windowTitle(), QStringLiteral("other"));
        QCOMPARE(f.wdfWordApp()->Documents().Count(), 1);
        // (The spare that follows may load it ahead again meanwhile.)
        QVERIFY(engine::LockFile::holderOf(ahead, f.wdfWordApp()->ProfileDir()) != Holder::Own);
        QVERIFY(f.close());
    }

    // An open of the document the spare is loading ahead ends that spare. The
    // program gets another one, even when the ended one's process is not gone
    // yet by the time the replacement is decided.
    void aSpareEndedByAnOpenIsReplaced()
    {
        static std::atomic<bool> loading{false};
        static std::atomic<bool> ended{false};
        static QtMessageHandler previous = nullptr;
        loading = ended = false;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &msg) {
            loading = loading || msg.startsWith(QLatin1String("the spare engine loads its document ahead"));
            ended = ended || msg.startsWith(QLatin1String("the spare engine is ended: an open loads its document"));
            previous(type, context, msg);
        });
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });

        const QString file = copyOf(QStringLiteral("ahead.doc"));
        const pid_t first = readySpare();
        QVERIFY(first > 0);
        // Held, so that its load ahead is still under way when the open comes.
        QCOMPARE(::kill(-first, SIGSTOP), 0);
        TWordApplication::KeepSpareEngine(file);
        QVERIFY(waitUntil([] { return loading.load(); }, 10000));
        {
            const engine::SpareEngine::OpenUnderWay open(file);
        }
        QVERIFY(ended);
        QVERIFY(waitUntil([&] { return !processAlive(first); }, 10000));
        QVERIFY(waitUntil(
            [&] { return TWordApplication::SpareEngineReady() && TWordApplication::SpareEngineId() != first; },
            120000));
    }
};

QTEST_MAIN(HostFormSpare)
#include "tst_hostform_spare.moc"

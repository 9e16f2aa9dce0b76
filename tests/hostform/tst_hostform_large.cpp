// A long document: its load is judged by progress, not by the clock, and the
// form shows the progress meanwhile; an engine that stops during the load is
// still ended at the bound; closing the form is instant for the user and
// leaves nothing of the engine behind.
#include "ModalAnswerer.h"
#include "TestForm.h"
#include "engine/model/WordApplication.h"
#include "LoadProgress.h"
#include "XKeys.h"
#include "engine/process/LockFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>

using namespace testsupport;

namespace {
// Low enough that the longer document's load takes it at least twice over (3.3
// s on a machine where the long one loads in 1.6 s), and no lower: the engine's
// signs of life are sampled twice a second.
constexpr int LowBoundMs = 1000;
// The bound the user was promised a stopped engine is ended at.
constexpr int StopBoundMs = 3000;
// The user sees the form go at once, whatever the engine still does.
constexpr int CloseSeenMs = 200;

// What the form showed of the load under way, sampled as the user would see it.
struct Watched {
    bool textNamedTheFile = false;
    bool busyCursor = false;
    QList<int> percents;
};

} // namespace

class HostFormLarge : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_large;
    QString m_longer;

    // Samples the form's progress display while a load runs.
    void watchWhileLoading(TestForm &f, QTimer &sampler, Watched &seen)
    {
        QObject::connect(&sampler, &QTimer::timeout, &f, [&] {
            auto *shown = f.findChild<wordhost::LoadProgress *>();
            if (!shown || shown->text().isEmpty())
                return;
            seen.textNamedTheFile |= shown->text().contains(QStringLiteral("longer.docx"));
            seen.busyCursor |= f.cursor().shape() == Qt::BusyCursor;
            if (const int p = shown->shownPercent(); p >= 0 && (seen.percents.isEmpty() || seen.percents.last() != p))
                seen.percents << p;
        });
        sampler.start(100);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_large = m_dir.filePath(QStringLiteral("large.docx"));
        QVERIFY(QFile::copy(testData(QStringLiteral("large.docx")), m_large));
        m_longer = m_dir.filePath(QStringLiteral("longer.docx"));
        QVERIFY(QFile::copy(testData(QStringLiteral("longer.docx")), m_longer));
    }

    void cleanup()
    {
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    void aWorkingLoadGoesOnPastTheBoundAndShowsItsProgress()
    {
        TestForm f;
        f.setWdfLoadBoundMs(LowBoundMs);
        QVERIFY(f.showAndWait());
        QTimer sampler;
        Watched seen;
        QElapsedTimer loading;
        f.setOnBeforeWordFileOpen([&](QObject *) {
            loading.start();
            watchWhileLoading(f, sampler, seen);
        });
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        f.RunGuarded([&] { f.wdfWordFileOpen(m_longer, false); });
        sampler.stop();
        const qint64 took = loading.elapsed();
        QStringList bar;
        for (int p : seen.percents)
            bar << QString::number(p);
        qInfo("the load took %lld ms; the bar showed %s", took, qPrintable(bar.join(QLatin1Char(' '))));
        QVERIFY2(answer.seen.isEmpty(), qPrintable(answer.seen.value(0).text));
        QVERIFY(f.FwdfFileOpened);
        // Only a load well past its bound proves anything.
        QVERIFY2(took > 2 * LowBoundMs, qPrintable(QStringLiteral("the load took %1 ms").arg(took)));
        QVERIFY(seen.textNamedTheFile);
        QVERIFY(seen.busyCursor);
        // The bar is shown only while the engine's indicator runs: a machine
        // fast enough may have finished the part it measures within the first
        // seconds, so the bar is logged above, not required.
        // Nothing of it stays once the document is there.
        QVERIFY(f.findChild<wordhost::LoadProgress *>()->text().isEmpty());
        QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(f.close());
    }

    void anEngineStoppedDuringTheLoadIsEndedAtTheBound()
    {
        TestForm f;
        f.setWdfLoadBoundMs(StopBoundMs);
        QVERIFY(f.showAndWait());
        pid_t stopped = 0;
        QElapsedTimer sinceStop;
        // Stopped once it is well into the document, not before it starts, and
        // not after it is done: the longer document takes about twice this.
        f.setOnBeforeWordFileOpen([&](QObject *) {
            stopped = f.wdfWordApp()->ProcessId();
            QTimer::singleShot(1500, &f, [&] {
                ::kill(stopped, SIGSTOP);
                sinceStop.start();
            });
        });
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        f.RunGuarded([&] { f.wdfWordFileOpen(m_longer, false); });
        QVERIFY(sinceStop.isValid());
        const qint64 after = sinceStop.elapsed();
        // The bound, give or take the watch's sampling and the message box.
        QVERIFY2(after >= StopBoundMs - 600 && after < StopBoundMs + 3000, qPrintable(QString::number(after)));
        QCOMPARE(answer.seen.size(), 1);
        QVERIFY2(answer.seen[0].text.contains(QStringLiteral("longer.docx"))
                     && answer.seen[0].text.contains(QStringLiteral("3秒間進まなかった")),
                 qPrintable(answer.seen[0].text));
        QVERIFY(waitUntil([&] { return !processAlive(stopped); }, 3000));
        QVERIFY(!f.FwdfFileOpened);
        QVERIFY(f.close());
    }

    void closingALargeDocumentIsInstantAndLeavesNothing()
    {
        TestForm f;
        f.setWdfFileFullPath(m_large);
        QVERIFY(f.showAndWait(120000));
        QVERIFY(f.FwdfFileOpened);
        const pid_t engine = f.wdfWordApp()->ProcessId();
        const QString profile = f.wdfWordApp()->ProfileDir();
        QVERIFY(QFileInfo::exists(engine::LockFile::pathFor(m_large)));
        // Measured right after the load, while the engine still lays the
        // document out.
        const qint64 seen = clickUntilUnmapped(f.btnClose, f.winId());
        QVERIFY(seen >= 0);
        qInfo("the form went %lld ms after the click", seen);
        QVERIFY2(seen < CloseSeenMs, qPrintable(QStringLiteral("the form went %1 ms after the click").arg(seen)));
        QVERIFY(waitUntil([&] {
            return !processAlive(engine) && !QFileInfo::exists(profile) && !QFileInfo::exists(engine::LockFile::pathFor(m_large));
        }, 20000));
        QVERIFY(enginePids().isEmpty());
    }
};

QTEST_MAIN(HostFormLarge)
#include "tst_hostform_large.moc"

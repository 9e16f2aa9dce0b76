// The engine layer against the real engine: processes, windows, documents.
#include "engine/EngineError.h"
#include "engine/process/LockFile.h"
#include "engine/model/WordApplication.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace engine;

// Each test connects engines of its own, so no test depends on the state another one left.
class EngineConnection : public QObject {
    Q_OBJECT

    static bool alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

private slots:
    void eachConnectIsANewProcessAndQuitEndsIt()
    {
        TWordApplication a;
        a.Connect();
        // Pid and profile folder are noted while connected, to be looked up again after the engine
        // has ended.
        const pid_t first = a.ProcessId();
        const QString profile = a.ProfileDir();
        QVERIFY(alive(first));
        QVERIFY(a.MainWindowId() != 0);
        QVERIFY(QDir(profile).exists());
        QVERIFY(a.ProductVersion().startsWith(QStringLiteral("7.")));

        // The first engine is still running, so an equal pid could only mean that both connections
        // share one process.
        TWordApplication b;
        b.Connect();
        QVERIFY(b.ProcessId() != first);
        QVERIFY(b.ProfileDir() != profile);
        b.Quit();
        b.Disconnect();

        a.Quit();
        // Checked without waiting: Quit() must return only when the process is gone. The profile
        // folder is checked only after Disconnect().
        QVERIFY(!alive(first));
        a.Disconnect();
        QVERIFY(!QDir(profile).exists());
    }

    void documentsAddAndCloseKeepTheMainWindow()
    {
        TWordApplication a;
        a.Connect();
        const auto xid = a.MainWindowId();
        QCOMPARE(a.Documents().Count(), 0);
        auto doc = a.Documents().Add();
        QCOMPARE(a.Documents().Count(), 1);
        QVERIFY(doc.Saved());
        QVERIFY(!doc.Name().isEmpty());
        // A document that was never saved has no folder, so its full name is just its name.
        QCOMPARE(doc.FullName(), doc.Name());
        doc.setSaved(false);
        QVERIFY(!doc.Saved());
        // The document is marked as changed at this point; closing it must still bring the count
        // to 0.
        doc.Close();
        QCOMPARE(a.Documents().Count(), 0);
        // The same window id, not merely some window: closing the last document must not replace
        // the main window.
        QCOMPARE(a.MainWindowId(), xid);
        auto again = a.Documents().Add();
        QCOMPARE(a.Documents().Count(), 1);
        a.Quit();
    }

    void aDeadEngineGivesTheLayersError()
    {
        TWordApplication a;
        a.Connect();
        auto doc = a.Documents().Add();
        ::kill(a.ProcessId(), SIGKILL);
        // The document object outlives its engine. The lost connection has to surface as
        // EngineError, the type callers catch.
        QVERIFY_THROWS_EXCEPTION(EngineError, doc.Saved());
        // Both calls now meet a dead engine and must not throw, as an exception here would fail
        // the test.
        a.Quit();
        a.Disconnect();
    }

    void missingAndDamagedFilesAreErrors()
    {
        QTemporaryDir dir;
        // A word-processing archive cut short: its parts cannot be read.
        const QString damaged = dir.filePath(QStringLiteral("壊れた.docx"));
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length 10 is given because the literal contains zero bytes; without it the array
        // would end after the first 5. The file comes to 3010 bytes.
        f.write(QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + QByteArray(3000, '\x01'));
        f.close();
        TWordApplication a;
        a.Connect();
        QVERIFY_THROWS_EXCEPTION(EngineError, a.Documents().Open(dir.filePath(QStringLiteral("none.doc"))));
        QVERIFY_THROWS_EXCEPTION(EngineError, a.Documents().Open(damaged));
        a.Quit();
    }

    // Another engine of the same user holds the file's lock: the engine would
    // ask whether to open it anyway. The open is refused, saying why, and the
    // file opens once the other engine has let go of it.
    void aFileAnotherOfOurEnginesHoldsIsRefusedAsInUse()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("使用中.doc"));
        TWordApplication holder;
        holder.Connect();
        auto held = holder.Documents().Add();
        held.SaveAs(file);
        QCOMPARE(LockFile::holderOf(file), LockFile::Holder::Live);

        TWordApplication a;
        a.Connect();
        // Stays empty if the open succeeds, so the comparison below fails in that case too.
        QString refusal;
        try {
            a.Documents().Open(file);
        } catch (const EngineError &e) {
            refusal = e.message();
        }
        QCOMPARE(refusal, QStringLiteral("文書「使用中.doc」は他の方が使用中のため開けません．"));
        holder.Quit();
        holder.Disconnect();
        // The connection that was refused is used again, which shows that a refusal leaves it
        // usable.
        QCOMPARE(a.Documents().Open(file).Saved(), true);
        a.Quit();
    }
};

QTEST_GUILESS_MAIN(EngineConnection)
#include "tst_engine_connection.moc"

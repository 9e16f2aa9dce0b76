// A spare engine told the program's next document loads it while it waits; an
// open of that unchanged file shows it, and every other open gets a document
// that no earlier load touched. A spare's hold on the file gives way to others.
#include "EngineProcesses.h"
#include "engine/process/LockFile.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordDocument.h"
#include "engine/model/WordShapes.h"

#include <QtTest>

using namespace engine;
using namespace testsupport;
using LockFile::Holder;

Q_DECLARE_METATYPE(LockFile::Holder)

class DocumentAhead : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file, m_first, m_second;

    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Written by an engine of its own; no spare is kept while it runs.
    static void writeDocument(const QString &path, const QString &text)
    {
        TWordApplication w;
        w.Connect();
        Word::Document d = w.Documents().Add();
        d.Content().setText(text);
        d.SaveAs(path);
        w.Quit();
        w.Disconnect();
    }

    static QString textOf(const Word::Document &d) { return d.Content().Text().trimmed(); }

    bool spareWaitsWith(const QString &file)
    {
        TWordApplication::KeepSpareEngine(file);
        return waitUntil([&] { return TWordApplication::SpareEngineReady() && LockFile::holderOf(file) == Holder::Spare; },
                         120000);
    }

private slots:
    void initTestCase()
    {
        m_first = path("一.doc");
        m_second = path("二.doc");
        writeDocument(m_first, QStringLiteral("一つ目の文書"));
        writeDocument(m_second, QStringLiteral("二つ目の文書"));
    }

    void init()
    {
        m_file = path("帳票.doc");
        QFile::remove(m_file);
        QVERIFY(QFile::copy(m_first, m_file));
    }

    void cleanup()
    {
        TWordApplication::DiscardSpareEngine();
        QVERIFY(enginePids(0, true).isEmpty());
        // A spare killed with its document leaves no lock file behind.
        QVERIFY(!QFileInfo::exists(LockFile::pathFor(m_file)));
    }

    void theUnchangedFileIsShownFromTheSpare()
    {
        QVERIFY(spareWaitsWith(m_file));
        // Another program's open does not count the spare as a user of the file.
        QVERIFY(!LockFile::heldByLiveOwner(m_file));

        TWordApplication app;
        app.Connect(m_file);
        // Nobody's document until the open claims it, and not on screen.
        QCOMPARE(app.Documents().Count(), 0);
        QVERIFY(!app.Visible());
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^the document loaded ahead is shown")));
        Word::Document d = app.Documents().Open(m_file);
        QVERIFY(app.Visible()); // as a load shows it
        QCOMPARE(app.Documents().Count(), 1);
        QCOMPARE(textOf(d), QStringLiteral("一つ目の文書"));
        QVERIFY(d.Saved());
        QCOMPARE(LockFile::holderOf(m_file, app.ProfileDir()), Holder::Own);
        // The form's own engine holding it does not make it "in use" for the form.
        QVERIFY(!LockFile::heldByLiveOwner(m_file, app.ProfileDir()));
        d.Content().InsertAfter(QStringLiteral("追記"));
        QVERIFY(textOf(d).endsWith(QStringLiteral("追記")));
        QVERIFY(!d.Saved());
        app.Quit();
        app.Disconnect();
    }

    // Whatever changed since the spare loaded the file, the open loads it anew:
    // the document then has a lock file of the connection's engine (one shown
    // from the spare after another program took the file would have none).
    void anythingChangedGetsAFreshLoad_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("file replaced") << QStringLiteral("replace") << QStringLiteral("二つ目の文書");
        QTest::newRow("another program took the file") << QStringLiteral("take") << QStringLiteral("一つ目の文書");
        QTest::newRow("another file expected") << QStringLiteral("other") << QStringLiteral("二つ目の文書");
    }

    void anythingChangedGetsAFreshLoad()
    {
        QFETCH(QString, change);
        QFETCH(QString, expectedText);
        QVERIFY(spareWaitsWith(m_file));
        QString opened = m_file;
        if (change == QLatin1String("replace")) {
            QVERIFY(QFile::remove(m_file));
            QVERIFY(QFile::copy(m_second, m_file));
        } else if (change == QLatin1String("take")) {
            LockFile::removeIfStale(m_file); // what another program's open does first
        } else {
            opened = m_second;
        }

        TWordApplication app;
        app.Connect(opened);
        if (change == QLatin1String("other")) // closed at once, its lock with it
            QVERIFY(waitUntil([&] { return LockFile::holderOf(m_file) == Holder::None; }, 5000));
        Word::Document d = app.Documents().Open(opened);
        QCOMPARE(textOf(d), expectedText);
        QCOMPARE(app.Documents().Count(), 1);
        QCOMPARE(LockFile::holderOf(opened, app.ProfileDir()), Holder::Own);
        app.Quit();
        app.Disconnect();
    }

    // Kept for an open that never came: the engine ends without leaving the
    // file's lock behind (a hidden document is not closed by the engine's end).
    void aConnectionThatNeverOpensLeavesNoLock()
    {
        QVERIFY(spareWaitsWith(m_file));
        TWordApplication app;
        app.Connect(m_file);
        QCOMPARE(LockFile::holderOf(m_file, app.ProfileDir()), Holder::Own);
        app.Quit();
        app.Disconnect();
        QVERIFY(LockFile::holderOf(m_file) != Holder::Stale);
    }

    void aFileInUseIsLoadedAheadOnceReleased()
    {
        TWordApplication other;
        other.Connect();
        other.Documents().Open(m_file);
        TWordApplication::KeepSpareEngine(m_file);
        QVERIFY(waitUntil([] { return TWordApplication::SpareEngineReady(); }, 120000));
        QCOMPARE(LockFile::holderOf(m_file), Holder::Live);
        other.Quit();
        other.Disconnect();
        TWordApplication::DocumentsReleased();
        QVERIFY(waitUntil([&] { return LockFile::holderOf(m_file) == Holder::Spare; }, 60000));
    }
};

QTEST_MAIN(DocumentAhead)
#include "tst_engine_ahead.moc"

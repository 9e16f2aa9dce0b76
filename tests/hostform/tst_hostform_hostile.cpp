// Documents that try the engine, and an engine that stops answering: every open
// ends within its bound with a plain message, the form stays usable and closes,
// and no engine outlives it. Nothing is fetched from the network meanwhile.
#include "HostileFixtures.h"
#include "ModalAnswerer.h"
#include "TestForm.h"
#include "engine/model/WordApplication.h"
#include "XKeys.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>

using namespace testsupport;

namespace {
constexpr int LoadBoundMs = 20000;
// A fresh engine is started before each load: its start is not part of the bound.
constexpr int EngineStartMs = 15000;
const QString Opens = QStringLiteral("<opens>");

QList<bool> documentButtons(TestForm &f)
{
    return {f.btnPrint->isEnabled(), f.btnOverWrite->isEnabled(), f.btnFileSave->isEnabled(),
            f.btnZoomDown->isEnabled(), f.btnFileOpen->isEnabled()};
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};
} // namespace

class HostFormHostile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QTcpServer m_listener;
    // Takes connections and never answers: a fetch of it would wait until the
    // bound. It lies on loopback, so nothing leaves the machine even when the
    // engine's own network cut fails.
    QTcpServer m_silent;
    int m_fetches = 0;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString listenerUrl(const QString &what) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_listener.serverPort()).arg(what);
    }
    QString silentUrl() const { return QStringLiteral("http://127.0.0.1:%1/x").arg(m_silent.serverPort()); }

    // Closes the form as a user does and checks that nothing of the engine is left.
    void closeAndCheckNothingLeft(TestForm &f, int boundMs)
    {
        QElapsedTimer t;
        t.start();
        QSignalSpy closed(&f, &wordhost::TqvWordFormEx::closed);
        clickOn(f.btnClose);
        QVERIFY(waitUntil([&] { return !closed.isEmpty(); }, boundMs));
        QVERIFY2(t.elapsed() < boundMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!f.isVisible());
        // The engine ends in the background within its bound, its profile with it.
        QVERIFY(waitUntil([] { return enginePids().isEmpty() && engineProfileCount() == 0; }, 15000));
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("HostileTest"));
        // Another user must reach the files to be refused for want of permission.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QVERIFY(m_listener.listen(QHostAddress::LocalHost));
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            ++m_fetches;
            delete m_listener.nextPendingConnection();
        });
        QVERIFY(m_silent.listen(QHostAddress::LocalHost));
        connect(&m_silent, &QTcpServer::newConnection, this, [this] {
            ++m_fetches;
            m_silent.nextPendingConnection(); // kept open, unanswered, until the server goes
        });

        const QString plain = testData(QStringLiteral("plain.doc"));
        const qint64 size = QFileInfo(plain).size();
        hostile::writeUndefinedEntityDocx(path(QStringLiteral("undefined-entity.docx")));
        hostile::writeExternalEntityDocx(path(QStringLiteral("external-entity.docx")),
                                         {listenerUrl(QStringLiteral("entity.xml")), silentUrl()});
        hostile::writeRemoteImageDocx(path(QStringLiteral("remote-image.docx")), listenerUrl(QStringLiteral("picture.png")));
        for (const qint64 at : {qint64(512), qint64(4096), size * 3 / 4})
            hostile::writeTruncated(plain, path(QStringLiteral("cut-%1.doc").arg(at)), at);
        hostile::writePlainZip(path(QStringLiteral("just-a-zip.docx")));
        hostile::writeEmpty(path(QStringLiteral("empty.doc")));
        QVERIFY(QDir().mkpath(path(QStringLiteral("folder.doc"))));
        hostile::writePng(path(QStringLiteral("picture.doc")));
        // An encrypted document under a .docx name: the engine detects it by its content.
        QVERIFY(QFile::copy(testData(QStringLiteral("password.doc")), path(QStringLiteral("encrypted.docx"))));
        QVERIFY(QFile::copy(plain, path(QStringLiteral("unreadable.doc"))));
        QFile::setPermissions(path(QStringLiteral("unreadable.doc")), QFileDevice::Permissions());
    }

    void cleanup()
    {
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 10000));
    }

    void eachHostileDocumentOpensOrIsRefusedPlainlyWithinTheBound_data()
    {
        QTest::addColumn<QString>("file");
        // What the user is told: a part of the sentence, or Opens.
        QTest::addColumn<QString>("told");
        QTest::newRow("undefined entity") << "undefined-entity.docx" << "確認を求められた";
        QTest::newRow("external entities") << "external-entity.docx" << "確認を求められた";
        QTest::newRow("linked picture") << "remote-image.docx" << Opens;
        QTest::newRow("cut after its header") << "cut-512.doc" << "壊れている";
        QTest::newRow("cut in its tables") << "cut-4096.doc" << "壊れている";
        QTest::newRow("cut near its end") << QStringLiteral("cut-%1.doc").arg(QFileInfo(testData("plain.doc")).size() * 3 / 4)
                                         << "壊れている";
        QTest::newRow("zip, no document") << "just-a-zip.docx" << "壊れている";
        QTest::newRow("empty") << "empty.doc" << Opens;
        QTest::newRow("folder") << "folder.doc" << "ファイルではない";
        QTest::newRow("picture") << "picture.doc" << "壊れている";
        QTest::newRow("encrypted") << "encrypted.docx" << "パスワードで保護";
        QTest::newRow("no read permission") << "unreadable.doc" << "読み取る権限";
    }
    void eachHostileDocumentOpensOrIsRefusedPlainlyWithinTheBound()
    {
        QFETCH(QString, file);
        QFETCH(QString, told);
        TestForm f;
        f.setWdfLoadBoundMs(LoadBoundMs);
        QVERIFY(f.showAndWait());
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        QElapsedTimer t;
        t.start();
        // As another user where the file's permissions are what is tried: the
        // tests run as the superuser, who may read anything.
        const bool asOtherUser = file == QLatin1String("unreadable.doc") && geteuid() == 0;
        if (asOtherUser)
            QCOMPARE(seteuid(65534), 0);
        f.RunGuarded([&] { f.wdfWordFileOpen(path(file), false); });
        if (asOtherUser)
            QCOMPARE(seteuid(0), 0);
        QVERIFY2(t.elapsed() < LoadBoundMs + EngineStartMs, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(answer.strangers, 0);

        if (told == Opens) {
            QVERIFY2(answer.seen.isEmpty(), qPrintable(answer.seen.value(0).text));
            QVERIFY(f.FwdfFileOpened);
        } else {
            QCOMPARE(answer.seen.size(), 1);
            const QString text = answer.seen[0].text;
            QVERIFY2(text.contains(file) && text.contains(told), qPrintable(text));
            // Plain words: no source lines of the engine, no addresses, no English.
            QString words = text;
            words.remove(file);
            QVERIFY2(!words.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}|\\./|%[0-9A-F]{2}"))), qPrintable(text));
            QVERIFY(!f.FwdfFileOpened);
            QCOMPARE(documentButtons(f), (QList<bool>{false, false, false, false, true}));
        }
        QCOMPARE(m_fetches, 0);
        closeAndCheckNothingLeft(f, 12000);
    }

    void aLoadPastItsBoundEndsTheEngineAndTheFormStaysUsable()
    {
        constexpr int Bound = 3000;
        TestForm f;
        f.setWdfLoadBoundMs(Bound);
        QVERIFY(f.showAndWait());
        pid_t stopped = 0;
        // The form answers the window system while the engine is stuck: a
        // repaint asked for halfway through the load is done before it ends.
        PaintCounter painted;
        bool loading = false;
        f.setOnBeforeWordFileOpen([&](QObject *) {
            stopped = f.wdfWordApp()->ProcessId();
            ::kill(stopped, SIGSTOP);
            loading = true;
            QTimer::singleShot(Bound / 2, &f, [&] {
                painted.paints = 0;
                f.btnClose->installEventFilter(&painted);
                f.btnClose->update();
            });
        });
        int paintsWhileLoading = 0;
        ModalAnswerer answer([&](int, const SeenDialog &) {
            if (loading)
                paintsWhileLoading = painted.paints;
            loading = false;
            return QStringLiteral("OK");
        });
        QElapsedTimer t;
        t.start();
        const QString doc = path(QStringLiteral("slow.doc"));
        QFile::copy(testData(QStringLiteral("plain.doc")), doc);
        f.RunGuarded([&] { f.wdfWordFileOpen(doc, false); });
        QVERIFY(t.elapsed() >= Bound);
        QVERIFY2(t.elapsed() < Bound + EngineStartMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY(paintsWhileLoading > 0);
        QCOMPARE(answer.seen.size(), 1);
        QVERIFY2(answer.seen[0].text.contains(QStringLiteral("slow.doc")) && answer.seen[0].text.contains(QStringLiteral("3秒間進まなかった")),
                 qPrintable(answer.seen[0].text));
        QVERIFY(waitUntil([&] { return !processAlive(stopped); }, 3000));
        // Empty panel, the document's commands off, Open on: the next open works.
        QVERIFY(!f.FwdfFileOpened);
        QCOMPARE(documentButtons(f), (QList<bool>{false, false, false, false, true}));
        f.setOnBeforeWordFileOpen(nullptr);
        QCOMPARE(f.wdfWordFileOpen(doc, false), doc);
        closeAndCheckNothingLeft(f, 12000);
    }

    void aStoppedEngineNeverKeepsTheFormFromClosing()
    {
        TestForm f;
        const QString doc = path(QStringLiteral("stopped.doc"));
        QFile::copy(testData(QStringLiteral("plain.doc")), doc);
        f.setWdfFileFullPath(doc);
        QVERIFY(f.showAndWait());
        QVERIFY(f.FwdfFileOpened);
        const pid_t engine = f.wdfWordApp()->ProcessId();
        ::kill(engine, SIGSTOP);
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        closeAndCheckNothingLeft(f, 15000);
        QVERIFY(!processAlive(engine));
        QCOMPARE(answer.seen.size(), 0);
    }
};

QTEST_MAIN(HostFormHostile)
#include "tst_hostform_hostile.moc"

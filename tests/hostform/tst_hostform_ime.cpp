// Japanese typed through an input method into the docked engine: the key
// watch keeps only its own combinations, so the composition and its commit
// reach the document. A real input method (a session bus, the input-method
// daemon with its X input-method bridge, the kana-kanji engine in hiragana
// mode) under a window manager; keys through XTEST.
#include "TestForm.h"
#include "engine/model/WordRange.h"
#include "XKeys.h"
#include "XWindows.h"
#include "engine/model/WordApplication.h"
#include "platform/WindowFocus.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

using namespace testsupport;
using namespace wordhost;

namespace {

QString bodyText(TestForm &f)
{
    return f.wdfWordDoc()->document().Content().Text();
}

// The input method of a Japanese desktop, private to this test: its own
// session bus, and the engine's environment pointing at its X bridge.
class InputMethod {
public:
    bool start(QString &why)
    {
        // The input method's engine is a script run by the system's python.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:") + m_env.value(QStringLiteral("PATH")));
        m_env.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
        // Its settings and caches start empty, as on a new desktop, and the
        // user's own are left alone.
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        QProcess bus;
        bus.setProcessEnvironment(m_env);
        bus.start(QStringLiteral("dbus-launch"), {QStringLiteral("--sh-syntax")});
        if (!bus.waitForFinished(10000) || bus.exitCode() != 0) {
            why = QStringLiteral("dbus-launch failed");
            return false;
        }
        const QString out = QString::fromUtf8(bus.readAllStandardOutput());
        const auto addr = QRegularExpression(QStringLiteral("DBUS_SESSION_BUS_ADDRESS='([^']+)'")).match(out);
        const auto pid = QRegularExpression(QStringLiteral("DBUS_SESSION_BUS_PID=(\\d+)")).match(out);
        if (!addr.hasMatch() || !pid.hasMatch()) {
            why = QStringLiteral("no session bus address");
            return false;
        }
        m_busPid = pid.captured(1).toLongLong();
        m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), addr.captured(1));
        // Hiragana from the first key, as a Japanese user sets it up.
        run(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.freedesktop.ibus.engine.anthy.common"),
                                         QStringLiteral("input-mode"), QStringLiteral("0")});
        // The kana-kanji engine as the only one, as a Japanese user sets it up:
        // the input method's panel selects the first listed engine when it comes
        // up, after an engine chosen on the command line.
        for (const char *key : {"preload-engines", "engines-order"})
            run(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.freedesktop.ibus.general"),
                                             QString::fromLatin1(key), QStringLiteral("['anthy']")});
        run(QStringLiteral("ibus"), {QStringLiteral("write-cache")});
        if (!run(QStringLiteral("ibus-daemon"),
                 {QStringLiteral("--xim"), QStringLiteral("--daemonize"), QStringLiteral("--replace")})) {
            why = QStringLiteral("ibus-daemon did not start");
            return false;
        }
        const bool engineSet = waitUntil(
            [&] {
                // The setting call may report failure while the engine is still
                // starting; what counts is the engine it reports afterwards.
                run(QStringLiteral("ibus"), {QStringLiteral("engine"), QStringLiteral("anthy")});
                return output(QStringLiteral("ibus"), {QStringLiteral("engine")}).trimmed() == QStringLiteral("anthy");
            },
            20000);
        if (!engineSet) {
            why = QStringLiteral("the kana-kanji engine could not be selected");
            return false;
        }
        // The X bridge serves once it owns its selection; an engine started
        // before that would run without the input method.
        const bool bridgeUp = waitUntil([] { return selectionOwned(QStringLiteral("@server=ibus")); }, 20000);
        if (!bridgeUp) {
            why = QStringLiteral("the input method's X bridge did not announce itself");
            return false;
        }
        // The engine process inherits these: its X toolkit talks to the bridge.
        qputenv("XMODIFIERS", "@im=ibus");
        qputenv("LANG", "ja_JP.UTF-8");
        qputenv("DBUS_SESSION_BUS_ADDRESS", addr.captured(1).toUtf8());
        return true;
    }

    ~InputMethod() { stop(); }

    void stop()
    {
        run(QStringLiteral("ibus"), {QStringLiteral("exit")});
        // The bridge outlives the daemon for a moment; one started meanwhile
        // would find the selection still owned by the ending one.
        waitUntil([] { return !selectionOwned(QStringLiteral("@server=ibus")); }, 10000);
        if (m_busPid > 0)
            ::kill(pid_t(m_busPid), SIGTERM);
        m_busPid = 0;
    }

private:
    bool run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(program, args);
        return p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString output(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(program, args);
        p.waitForFinished(15000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    qint64 m_busPid = 0;
};

} // namespace

class HostFormIme : public QObject {
    Q_OBJECT
    InputMethod m_im;

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(m_im.start(why), qPrintable(why));
    }
    void cleanup() { QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 10000)); }

    void japaneseComposedInTheEngineLandsInTheDocument()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ime.doc"));
        QVERIFY(QFile::copy(testData(QStringLiteral("plain.doc")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        TestForm f;
        f.setWdfFileFullPath(path);
        QVERIFY(f.showAndWait());
        QVERIFY(f.FwdfFileOpened);
        QVERIFY(KeyboardHookHandle != 0); // the key watch is on while composing
        clickAtScreen(f.PanelLeft->mapToGlobal(f.PanelLeft->rect().center()));
        QVERIFY(waitUntil([&] { return platform::focusedWindow() == f.wdfWordHandle(); }, 5000));
        const QString before = bodyText(f);

        // Kana committed as typed, then a conversion to kanji committed; the
        // Enter of a commit adds no paragraph of its own.
        struct Step {
            QString keys;
            QString composing; // the kana shown while composing
            bool convert;
            QString expected;
        };
        const QList<Step> steps{
            {QStringLiteral("kana"), QStringLiteral("かな"), false, QStringLiteral("かな") + before},
            {QStringLiteral("nihon"), QStringLiteral("かなにほ"), true, QStringLiteral("かな日本") + before},
        };
        for (const Step &s : steps) {
            typeText(s.keys, 80);
            // The composition is part of the engine's text while it shows. The
            // input method takes the conversion and the commit after it in order;
            // its first conversion may be slow (its dictionary loads).
            QVERIFY2(waitUntil([&] { return bodyText(f).startsWith(s.composing); }, 5000), qPrintable(bodyText(f)));
            if (s.convert)
                pressKeys({QStringLiteral("space")});
            pressKeys({QStringLiteral("Return")});
            QVERIFY2(waitUntil([&] { return bodyText(f) == s.expected; }, 20000),
                     qPrintable(bodyText(f)));
        }
        QVERIFY(!f.wdfWordDoc()->Saved());
    }
};

QTEST_MAIN(HostFormIme)
#include "tst_hostform_ime.moc"

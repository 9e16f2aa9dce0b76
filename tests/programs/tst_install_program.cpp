// The installed programs: `cmake --install` into a fresh prefix, the prefix
// made read-only, and VoucherPad run from it by an unprivileged user opens the
// template, fills it, saves it as PDF and as a Word file in the user's documents
// folder and closes, writing nothing below the prefix.
#include "EngineProcesses.h"
#include "ProgramDriver.h"
#include "XWindows.h"

#include <QDate>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace testsupport;

namespace {
constexpr uid_t Nobody = 65534;

const QString SaveTitle = QStringLiteral("名前を付けて保存");

QString output(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The save dialog is up and has the keyboard.
bool dialogTakesKeys(pid_t pid)
{
    const std::uint64_t dialog = waitForWindow(pid, {SaveTitle}, 20000);
    return dialog != 0 && waitUntilDrawn(dialog, QRect(0, 0, 200, 200), 10000)
        && waitUntil([&] { return xdotool({QStringLiteral("getwindowfocus")}).toULongLong() == dialog; }, 10000);
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Every file and folder below `root` with its size and modification time.
QStringList snapshot(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        out << f.filePath() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ')
                + QString::number(f.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}
} // namespace

class InstalledProgram : public QObject {
    Q_OBJECT
private slots:
    void voucherPadWorksFromAReadOnlyPrefix()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QVERIFY(run(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                                     QStringLiteral("--prefix"), prefix.path()}));
        const QString dir = prefix.path() + QStringLiteral("/libexec/wordhost/");
        for (const QString &f : {QStringLiteral("VoucherPad"), QStringLiteral("ShapeTrial"), QStringLiteral("ProcReaper"),
                                 QStringLiteral("帳票入力の例.doc"), QStringLiteral("白紙文書.doc"),
                                 QStringLiteral("fonts/wordhost-fonts.conf")})
            QVERIFY2(QFileInfo::exists(dir + f), qPrintable(f));
        for (const QString &f : {QStringLiteral("voucherpad"), QStringLiteral("shapetrial"), QStringLiteral("procreaper")}) {
            QVERIFY(QFileInfo::exists(prefix.path() + QStringLiteral("/share/applications/%1.desktop").arg(f)));
            QVERIFY(QFileInfo::exists(prefix.path() + QStringLiteral("/share/icons/hicolor/scalable/apps/%1.svg").arg(f)));
        }
        const QFileInfo link(prefix.path() + QStringLiteral("/bin/VoucherPad"));
        QVERIFY(link.isSymLink());
        QCOMPARE(link.canonicalFilePath(), QFileInfo(dir + QStringLiteral("VoucherPad")).canonicalFilePath());

        // Read-only for everyone; root ignores that, so the program runs as nobody.
        QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w,a+rX"), prefix.path()}));
        QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("a+rx"), prefix.path()}));
        const QStringList before = snapshot(prefix.path());
        QTemporaryDir home;
        // The desktop's folders: the documents folder under a name of its own.
        const QString documents = home.path() + QStringLiteral("/文書");
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/.config")));
        {
            QFile dirs(home.path() + QStringLiteral("/.config/user-dirs.dirs"));
            QVERIFY(dirs.open(QIODevice::WriteOnly));
            dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/文書\"\n");
        }
        QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(Nobody), home.path()}));

        QProcess vp;
        vp.setProcessChannelMode(QProcess::ForwardedChannels);
        vp.setWorkingDirectory(home.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("XAUTHORITY"));
        // What the program tells the user reaches the test log too.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("wordhost.form.warning=true"));
        vp.setProcessEnvironment(env);
        vp.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(Nobody),
                                            QStringLiteral("--clear-groups"), QStringLiteral("--"), link.filePath()});
        QVERIFY(vp.waitForStarted());
        const KilledAtEnd stop(vp);
        // setpriv runs the program in its own place.
        const pid_t pid = pid_t(vp.processId());

        const std::uint64_t launcher = waitForWindow(pid, {QStringLiteral("Form1")}, 60000);
        QVERIFY(launcher != 0);
        // The engine's first start for this user prepares its settings: slow.
        const std::uint64_t form = openFromLauncher(pid, launcher, QRect(49, 41, 193, 30), {QStringLiteral("qvWordFormEx2")},
                                                    QStringLiteral("帳票入力の例"), 240000);
        QVERIFY2(form != 0, "the installed program did not open its template");
        QVERIFY(waitUntil([&] { return enginePidsOfUser(Nobody, false).size() == 1; }, 20000));

        // The defaults go in on activation; the amount is typed over them.
        QVERIFY(waitUntilDrawn(form, QRect(424, 0, 52, 50), 30000));
        QVERIFY(waitUntil([&] { return focusWithin(form); }, 20000));
        const std::size_t withDefaults = waitUntilSettled(form, 0, 20000);
        QVERIFY(withDefaults != 0);
        pressKeys({QStringLiteral("ctrl+a")});
        typeText(QStringLiteral("8642"), 12);
        QVERIFY(waitUntilSettled(form, withDefaults, 20000) != 0);

        // The shipped form is no file of the user's: 上書き is off (a click on it
        // does nothing), and Ctrl+S asks for a name, in the documents folder,
        // offering the dated name. The user picks PDF (the last type in the list)
        // and keeps the name.
        // Windows without a title of their own carry the program's name: the
        // form's native parts now, an error box or a tip later.
        const QList<std::uint64_t> untitled = visibleWindows(pid, QStringLiteral("VoucherPad"));
        clickAt(form, QPoint(132, 25));
        // The pointer leaves the toolbar before the button's tip could come up.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(form), QStringLiteral("850"),
                 QStringLiteral("400")});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
        QVERIFY(dialogTakesKeys(pid));
        QCOMPARE(visibleWindows(pid, QStringLiteral("VoucherPad")), untitled); // no error box
        xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("End"), QStringLiteral("Return")});
        const QString dated = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日_")) + QStringLiteral("帳票入力の例");
        const QString pdf = documents + QLatin1Char('/') + dated + QStringLiteral(".pdf");
        QVERIFY(waitUntil([&] { return QFileInfo::exists(pdf); }, 60000));
        // The amount's box spaces its digits out.
        const QString shown = output(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})
                                  .remove(QLatin1Char(' '));
        QVERIFY2(shown.contains(QStringLiteral("8642")) && shown.contains(QStringLiteral("株式会社青葉システム")), qPrintable(shown));

        // The document is still the shipped form: Ctrl+S asks again, in the same
        // folder; this time Word 97 (the first type) under the offered name.
        QVERIFY(waitUntil([&] { return visibleWindows(pid, SaveTitle).isEmpty(); }, 10000));
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
        QVERIFY(dialogTakesKeys(pid));
        xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Home"), QStringLiteral("Return")});
        const QString doc = documents + QLatin1Char('/') + dated + QStringLiteral(".doc");
        QVERIFY(waitUntil([&] { return QFileInfo::exists(doc); }, 60000));
        QVERIFY(waitUntil([&] { return visibleWindows(pid, dated).size() == 1; }, 20000));
        QFile saved(doc);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.read(8) == QByteArray::fromHex("D0CF11E0A1B11AE1")); // Word 97-2003

        // Saved, so nothing is asked; an error box left open would keep the form
        // from closing.
        clickAt(visibleWindows(pid, dated).constFirst(), QPoint(450, 25));
        QVERIFY(waitUntil([&] { return visibleWindows(pid, dated).isEmpty(); }, 20000));
        // The form's engine ends with it; the program keeps at most one spare.
        QVERIFY(waitUntil([&] { return enginePidsOfUser(Nobody, false).isEmpty(); }, 20000));
        QVERIFY(enginePidsOfUser(Nobody).size() <= 1);
        QCOMPARE(snapshot(prefix.path()), before);

        QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), prefix.path()}));
    }
};

QTEST_GUILESS_MAIN(InstalledProgram)
#include "tst_install_program.moc"

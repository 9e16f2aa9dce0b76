// Opening a document in the host form, measured two ways in the same run: the
// program's own "editable" (from the click or key reaching the program until the
// open is over, with the engine's window mapped inside the form), and an
// observer of its own (window_observer, a separate process that only talks to
// the X server: from the click or key it sends until the engine's window for
// that document is viewable inside the form and has been painted once). Each
// against the same measure of a plain cold start of the engine on the same file;
// 開く also against a plain engine already running, told by python-uno to load
// the same file.
//
//   bench_open [rounds]
#include "EngineProcesses.h"
#include "XWindows.h"
#include "PlainEngine.h"
#include "PythonPeer.h"
#include "engine/process/EngineProcess.h"
#include "engine/process/EngineProfile.h"
#include "engine/process/LockFile.h"
#include "engine/model/WordApplication.h"
#include "platform/WindowDocking.h"
#include "Launcher.h"
#include "qvVaziVu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace testsupport;
using benchsupport::median;

namespace {

class Form : public wordhost::TqvWordFormEx {
public:
    using TqvWordFormEx::TqvWordFormEx;
    bool editable() const
    {
        return FwdfFileOpened && platform::isWindowMapped(FwdfWordHandle)
            && platform::isDescendant(FwdfWordHandle, PanelLeft->winId());
    }
};

// The program's own stopwatch: started when the user's click or key reaches
// the program, stopped when the form has said "open" with the engine's window
// mapped in its panel.
class Stopwatch : public QObject {
public:
    void armForRelease(QObject *button)
    {
        m_button = button;
        m_dialog = nullptr;
        m_started = false;
        m_ms.reset();
    }
    void armForEnter(QObject *dialog)
    {
        m_dialog = dialog;
        m_button = nullptr;
        m_started = false;
        m_ms.reset();
    }
    void stopIf(bool editable)
    {
        if (editable && m_started && !m_ms)
            m_ms = double(m_clock.nsecsElapsed()) / 1e6;
    }
    std::optional<double> ms() const { return m_ms; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const bool release = m_button && watched == m_button && e->type() == QEvent::MouseButtonRelease;
        const bool enter = m_dialog && e->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Return && isWithin(watched, m_dialog);
        if (release || enter) {
            m_clock.start();
            m_started = true;
            m_button = m_dialog = nullptr;
        }
        return false;
    }

private:
    static bool isWithin(QObject *o, QObject *ancestor)
    {
        for (; o; o = o->parent())
            if (o == ancestor)
                return true;
        return false;
    }
    QObject *m_button = nullptr;
    QObject *m_dialog = nullptr;
    QElapsedTimer m_clock;
    bool m_started = false;
    std::optional<double> m_ms;
};

Stopwatch *g_stopwatch = nullptr;

// The launcher: its button opens the form on the file (the form shown, as the
// programs' launchers do, here without a modal loop of its own).
class Launcher : public wordhost::TLauncherForm {
public:
    explicit Launcher(QString file)
        : TLauncherForm(QSize(292, 122), QStringLiteral("帳票入力の例"), QRect(49, 41, 193, 30)), m_file(std::move(file))
    {
    }
    void Button1Click(QObject *) override
    {
        form = std::make_unique<Form>(this);
        connect(form.get(), &wordhost::TqvWordFormEx::documentOpened, form.get(),
                [f = form.get()] { g_stopwatch->stopIf(f->editable()); });
        form->setWdfFileFullPath(m_file);
        form->show();
    }
    std::unique_ptr<Form> form;

private:
    QString m_file;
};

// Runs the program's event loop until pred holds, looking every 2 ms: the
// program answers X events as it would while the user waits.
bool runUntil(const std::function<bool()> &pred, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer t;
    t.start();
    bool held = pred();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        held = pred();
        if (held || t.elapsed() > ms)
            loop.quit();
    });
    if (!held) {
        poll.start(2);
        loop.exec();
    }
    return held;
}

struct Seen {
    double viewable = NAN, painted = NAN;
};

QString observerProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/window_observer");
}

QString titleOf(const QString &file)
{
    return benchsupport::plainEngineTitle(file);
}

Seen seenBy(QProcess &observer)
{
    runUntil([&] { return observer.state() == QProcess::NotRunning; }, 120000);
    const QStringList out = QString::fromLocal8Bit(observer.readAllStandardOutput()).split(QLatin1Char(' '));
    Seen s;
    if (out.size() == 4 && out[0] == QLatin1String("viewable"))
        s = {out[1].toDouble(), out[3].trimmed().toDouble()};
    else
        std::fprintf(stderr, "observer: %s\n", qPrintable(out.join(QLatin1Char(' '))));
    return s;
}

// The program has been running a while when the user clicks: its spare engine
// is up (a person takes seconds to reach the launcher's button).
void waitForSpare()
{
    runUntil([] { return engine::TWordApplication::SpareEngineReady(); }, 120000);
}

struct Both {
    double own = NAN;
    Seen seen;
};

// A click on the launcher's button, sent by the observer.
Both click(Launcher &launcher, const QString &file)
{
    waitForSpare();
    launcher.raise();
    launcher.activateWindow();
    runUntil([&] { return launcher.isActiveWindow(); }, 5000);
    const QPoint at = launcher.Button1->mapToGlobal(launcher.Button1->rect().center());
    g_stopwatch->armForRelease(launcher.Button1);
    QProcess observer;
    observer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    observer.start(observerProgram(), {QStringLiteral("--title"), titleOf(file), QStringLiteral("--inside-pid"),
                                       QString::number(getpid()), QStringLiteral("--click"), QString::number(at.x()),
                                       QString::number(at.y())});
    runUntil([&] { return launcher.form && (g_stopwatch->stopIf(launcher.form->editable()), g_stopwatch->ms()); }, 120000);
    Both b{g_stopwatch->ms().value_or(NAN), seenBy(observer)};
    launcher.form->close();
    launcher.form.reset();
    return b;
}

// 開く in the form: the Open button, a file nobody named ahead chosen in its
// dialog, and the Enter that confirms it, sent by the observer.
Both openInForm(Form &f, const QString &other)
{
    waitForSpare();
    QProcess observer;
    QTimer answer;
    bool entered = false;
    g_stopwatch->armForEnter(f.OpenDialog1);
    QElapsedTimer settled;
    QObject::connect(&answer, &QTimer::timeout, &f, [&] {
        if (!f.OpenDialog1->isVisible())
            return;
        // The user's keys go to the dialog: one the window manager did not
        // focus is clicked into first.
        if (!f.OpenDialog1->isActiveWindow()) {
            f.OpenDialog1->activateWindow();
            return;
        }
        // The dialog fills in its name field again once it has read its
        // folder: the user types after that.
        if (!settled.isValid())
            settled.start();
        auto *name = f.OpenDialog1->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (settled.elapsed() < 400 || !name)
            return;
        answer.stop();
        entered = true;
        name->setFocus();
        name->setText(other); // as typed into the name field
        g_stopwatch->armForEnter(f.OpenDialog1);
        observer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        observer.start(observerProgram(), {QStringLiteral("--title"), titleOf(other), QStringLiteral("--inside-pid"),
                                           QString::number(getpid()), QStringLiteral("--key"), QStringLiteral("Return")});
    });
    answer.start(20);
    QTimer::singleShot(0, &f, [&] { f.btnFileOpenClick(f.btnFileOpen); });
    // The form shows the old document until the open replaces it.
    const auto opened = [&] { return f.editable() && QFileInfo(f.wdfFileFullPath()) == QFileInfo(other); };
    runUntil([&] { return g_stopwatch->stopIf(opened()), entered && g_stopwatch->ms().has_value()
                          && observer.state() == QProcess::NotRunning && !f.OpenDialog1->isVisible(); },
             120000);
    return {g_stopwatch->ms().value_or(NAN), seenBy(observer)};
}

long rssKb(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void printRss(const char *when)
{
    std::printf("RSS %s: host %.1f MB", when, double(rssKb(getpid())) / 1024);
    const pid_t spare = engine::TWordApplication::SpareEngineId();
    for (pid_t p : enginePids(0, true))
        std::printf(", %s engine %.1f MB", p == spare ? "spare" : "form's", double(rssKb(p)) / 1024);
    std::printf("\n");
}

// A plain cold start of the engine on a copy of the prepared profile, timed by
// this program until the engine's window for the file is mapped.
double coldOwn(const QString &file, const QString &prepared)
{
    const benchsupport::PlainEngineStart start = benchsupport::plainEngineStart(file, prepared);
    QProcess p;
    p.setProcessEnvironment(start.environment);
    QElapsedTimer t;
    t.start();
    p.start(engine::EngineProcess::engineBinary(), start.arguments);
    const QString title = titleOf(file);
    waitUntil([&] { return !visibleWindows(pid_t(p.processId()), title).isEmpty(); }, 120000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    p.kill();
    p.waitForFinished();
    // The killed engine's lock file would make the next start ask about it.
    engine::LockFile::removeIfStale(file);
    return ms;
}

// The same cold start, started and timed by the observer until the engine's
// window is viewable and painted once.
Seen coldSeen(const QString &file, const QString &prepared)
{
    const benchsupport::PlainEngineStart start = benchsupport::plainEngineStart(file, prepared);
    QProcess observer;
    observer.setProcessEnvironment(start.environment);
    observer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    observer.start(observerProgram(), QStringList{QStringLiteral("--title"), titleOf(file), QStringLiteral("--spawn"),
                                                  engine::EngineProcess::engineBinary()}
                                          + start.arguments);
    const Seen seen = seenBy(observer);
    engine::LockFile::removeIfStale(file);
    return seen;
}

// A plain engine already running, on a copy of the prepared profile, told to
// load the file by the shortest python-uno script; the observer sends the
// script its signal to load and times until the window is viewable and painted.
// What the engine itself takes for a file nobody named ahead once it is up.
Seen runningSeen(const QString &file, const QString &prepared)
{
    benchsupport::PlainEngineStart start = benchsupport::plainEngineStart(file, prepared);
    const QString pipe = QStringLiteral("bench_open_%1").arg(getpid());
    start.arguments.removeLast(); // no file: the script names it
    start.arguments << QStringLiteral("--nodefault") << QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipe);
    QProcess engine;
    engine.setProcessEnvironment(start.environment);
    engine.start(engine::EngineProcess::engineBinary(), start.arguments);
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(WORDHOST_BENCH_DIR "/running_engine_load.py"), pipe, file});
    Seen seen;
    if (runUntil([&] { return script.canReadLine() || script.state() == QProcess::NotRunning; }, 120000)
        && script.readLine().trimmed() == "ready") {
        // A user takes a while to pick the file: the engine has settled.
        runUntil([] { return false; }, 1000);
        QProcess observer;
        observer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        observer.start(observerProgram(), {QStringLiteral("--title"), titleOf(file), QStringLiteral("--spawn"),
                                           QStringLiteral("/bin/kill"), QStringLiteral("-USR1"),
                                           QString::number(script.processId())});
        seen = seenBy(observer);
    }
    script.kill();
    script.waitForFinished();
    engine.kill();
    engine.waitForFinished();
    engine::LockFile::removeIfStale(file);
    return seen;
}

QString load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

void printRow(const char *what, double own, double ownCold, double seen, double seenCold)
{
    std::printf("%-34s %7.0f ms  %5.2f   %7.0f ms  %5.2f\n", what, own, own / ownCold, seen, seen / seenCold);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    Stopwatch stopwatch;
    g_stopwatch = &stopwatch;
    app.installEventFilter(&stopwatch);
    std::printf("load average at the start: %s\n", qPrintable(load()));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("帳票入力の例.doc"));
    QFile::copy(binDir() + QStringLiteral("/帳票入力の例.doc"), file);
    const QString prepared = engine::preparedProfileDir();
    const QString other = dir.filePath(QStringLiteral("帳票入力の例2.doc"));
    QFile::copy(file, other);
    Launcher launcher(file);
    launcher.show();
    runUntil([&] { return launcher.isActiveWindow(); }, 10000);
    // The program starts: its spare engine with it, told which document the
    // launcher's button opens (as the programs' launchers tell it).
    engine::TWordApplication::KeepSpareEngine(file);
    click(launcher, file); // warms the disk cache for all
    engine::TWordApplication::DiscardSpareEngine();
    coldOwn(file, prepared);
    std::vector<double> firstOwn, laterOwn, openOwn, coldOwnMs;
    std::vector<double> firstSeen, laterSeen, openSeen, coldSeenMs, runningSeenMs, firstMapped, laterMapped, openMapped, coldMapped;
    for (int i = 0; i < runs; ++i) {
        // The first click of a program just started: its spare is the first
        // engine it has taken.
        engine::TWordApplication::DiscardSpareEngine();
        engine::TWordApplication::KeepSpareEngine(file);
        const Both first = click(launcher, file);
        const Both later = click(launcher, file); // a second click on the launcher
        // 開く in a form the launcher opened.
        waitForSpare();
        launcher.Button1Click(launcher.Button1);
        Form &f = *launcher.form;
        runUntil([&] { return f.editable(); }, 120000);
        if (i == 0)
            printRss("form open");
        const Both open = openInForm(f, other);
        f.close();
        launcher.form.reset();
        // A plain cold start has the machine to itself: no spare starts or
        // loads the file meanwhile.
        // and no engine is still ending.
        engine::TWordApplication::DiscardSpareEngine();
        runUntil([] { return enginePids(0, true).isEmpty(); }, 30000);
        const double cOwn = coldOwn(file, prepared);
        const Seen cSeen = coldSeen(file, prepared);
        const Seen rSeen = runningSeen(other, prepared);
        std::printf("round %d: own first %.0f later %.0f open %.0f cold %.0f | seen (viewable/painted) first %.0f/%.0f "
                    "later %.0f/%.0f open %.0f/%.0f cold %.0f/%.0f running engine %.0f/%.0f\n",
                    i + 1, first.own, later.own, open.own, cOwn, first.seen.viewable, first.seen.painted,
                    later.seen.viewable, later.seen.painted, open.seen.viewable, open.seen.painted, cSeen.viewable,
                    cSeen.painted, rSeen.viewable, rSeen.painted);
        std::fflush(stdout);
        firstOwn.push_back(first.own);
        laterOwn.push_back(later.own);
        openOwn.push_back(open.own);
        coldOwnMs.push_back(cOwn);
        firstSeen.push_back(first.seen.painted);
        laterSeen.push_back(later.seen.painted);
        openSeen.push_back(open.seen.painted);
        coldSeenMs.push_back(cSeen.painted);
        runningSeenMs.push_back(rSeen.painted);
        firstMapped.push_back(first.seen.viewable);
        laterMapped.push_back(later.seen.viewable);
        openMapped.push_back(open.seen.viewable);
        coldMapped.push_back(cSeen.viewable);
    }
    engine::TWordApplication::KeepSpareEngine(file);
    waitForSpare();
    printRss("form closed");
    std::printf("load average at the end: %s\n", qPrintable(load()));
    std::printf("\nmedians of %d rounds        program's own (ratio)    observer: painted (ratio)\n", runs);
    const double cOwn = median(coldOwnMs), cSeen = median(coldSeenMs);
    printRow("cold engine start", cOwn, cOwn, cSeen, cSeen);
    printRow("first launcher click", median(firstOwn), cOwn, median(firstSeen), cSeen);
    printRow("later launcher click", median(laterOwn), cOwn, median(laterSeen), cSeen);
    printRow("開く in the form (from the Enter)", median(openOwn), cOwn, median(openSeen), cSeen);
    std::printf("%-34s %7s     %5s   %7.0f ms  %5.2f\n", "running plain engine, 開く's file", "", "",
                median(runningSeenMs), median(runningSeenMs) / cSeen);
    std::printf("開く in the form against the running plain engine (observer): %.2f\n",
                median(openSeen) / median(runningSeenMs));
    std::printf("observer, viewable only: cold %.0f, first %.0f, later %.0f, 開く %.0f ms\n", median(coldMapped),
                median(firstMapped), median(laterMapped), median(openMapped));
    return 0;
}

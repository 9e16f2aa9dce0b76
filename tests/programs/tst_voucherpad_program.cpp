// The VoucherPad program itself, driven from outside with real clicks.
#include "EngineProcesses.h"
#include "XWindows.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace testsupport;

namespace {
QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The first visible window of the program whose title matches exactly.
QString findWindow(qint64 pid, const QString &title, int ms = 60000)
{
    QString id;
    waitUntil([&] {
        const auto found = visibleWindows(pid_t(pid), title);
        id = found.isEmpty() ? QString() : QString::number(found.first());
        return !id.isEmpty();
    }, ms);
    return id;
}

void clickIn(const QString &window, int x, int y)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
             QStringLiteral("click"), QStringLiteral("1")});
}
} // namespace

class VoucherPadProgram : public QObject {
    Q_OBJECT
private slots:
    void opensTheTemplateBesideItFromAnywhereAndLeavesNoEngine()
    {
        QTemporaryDir elsewhere;
        QProcess vp;
        vp.setWorkingDirectory(elsewhere.path());
        vp.setProcessChannelMode(QProcess::ForwardedChannels);
        vp.start(binDir() + QStringLiteral("/VoucherPad"), {});
        QVERIFY(vp.waitForStarted());
        const qint64 pid = vp.processId();
        struct Stop {
            QProcess &p;
            ~Stop()
            {
                p.kill();
                p.waitForFinished(5000);
            }
        } stop{vp};

        const QString launcher = findWindow(pid, QStringLiteral("Form1"));
        QVERIFY(!launcher.isEmpty());
        QList<pid_t> previous;
        for (int round = 0; round < 2; ++round) {
            // A click that arrives before the launcher can take it is lost: try again.
            QString form;
            for (int attempt = 0; attempt < 3 && form.isEmpty(); ++attempt) {
                clickIn(launcher, 140, 55);
                form = findWindow(pid, QStringLiteral("帳票入力の例"), 20000);
            }
            if (form.isEmpty()) {
                // What the program shows instead, for whoever reads the log.
                for (const QString &w : xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                                 QString::number(pid)}).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    qWarning() << "window" << w << xdotool({QStringLiteral("getwindowname"), w});
            }
            QVERIFY2(!form.isEmpty(), "the transfer form did not open the template");
            QVERIFY(waitUntil([&] { return enginePids(pid_t(pid)).size() == 1; }, 10000));
            const QList<pid_t> now = enginePids(pid_t(pid));
            QVERIFY(now != previous); // a fresh form on a fresh engine
            previous = now;
            if (round == 0) {
                clickIn(form, 450, 25); // the close button; nothing was changed, so nothing is asked
                QVERIFY(waitUntil([&] { return enginePids(pid_t(pid)).isEmpty(); }, 10000));
                QVERIFY(waitUntil([&] { return findWindow(pid, QStringLiteral("帳票入力の例"), 200).isEmpty(); }, 10000));
            }
        }
        // Killed outright with the form open: its engine goes with it.
        const pid_t engine = enginePids(pid_t(pid)).value(0);
        ::kill(pid_t(pid), SIGKILL);
        vp.waitForFinished(5000);
        QVERIFY(waitUntil([&] { return !processAlive(engine); }, 3000));
    }
};

QTEST_GUILESS_MAIN(VoucherPadProgram)
#include "tst_voucherpad_program.moc"

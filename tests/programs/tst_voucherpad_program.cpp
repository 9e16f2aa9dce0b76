// The VoucherPad program itself, driven from outside with real clicks.
#include "EngineProcesses.h"
#include "ProgramDriver.h"
#include "XWindows.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

using namespace testsupport;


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
        const KilledAtEnd stop(vp);

        const std::uint64_t launcher = waitForWindow(pid_t(pid), {QStringLiteral("Form1")}, 60000);
        QVERIFY(launcher != 0);
        QList<pid_t> previous;
        for (int round = 0; round < 2; ++round) {
            // Clicked once the launcher shows its button; the form then has all the
            // time a busy machine needs to start the engine and open the document.
            const std::uint64_t form = openFromLauncher(pid_t(pid), launcher, QRect(49, 41, 193, 30),
                                                        {QStringLiteral("qvWordFormEx2")}, QStringLiteral("帳票入力の例"), 180000);
            QVERIFY2(form != 0, "the transfer form did not open the template");
            QVERIFY(waitUntil([&] { return enginePids(pid_t(pid)).size() == 1; }, 10000));
            const QList<pid_t> now = enginePids(pid_t(pid));
            QVERIFY(now != previous); // a fresh form on a fresh engine
            previous = now;
            if (round == 0) {
                QVERIFY(waitUntilDrawn(form, QRect(424, 0, 52, 50), 30000));
                clickAt(form, QPoint(450, 25)); // the close button; nothing was changed, so nothing is asked
                QVERIFY(waitUntil([&] { return enginePids(pid_t(pid)).isEmpty(); }, 10000));
                QVERIFY(waitUntil([&] { return visibleWindows(pid_t(pid), QStringLiteral("帳票入力の例")).isEmpty(); }, 10000));
            }
        }
        // Killed outright with the form open: its engine goes with it, and so
        // does the one spare the program keeps ready.
        QVERIFY(waitUntil([&] { return enginePids(pid_t(pid), true).size() == 2; }, 60000));
        const QList<pid_t> engines = enginePids(pid_t(pid), true);
        ::kill(pid_t(pid), SIGKILL);
        vp.waitForFinished(5000);
        QVERIFY(waitUntil([&] { return std::none_of(engines.begin(), engines.end(), processAlive); }, 3000));
    }
};

QTEST_GUILESS_MAIN(VoucherPadProgram)
#include "tst_voucherpad_program.moc"

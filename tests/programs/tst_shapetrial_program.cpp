// The ShapeTrial program itself, driven from outside with real clicks: the
// drawing form is shown on every click, each time on an engine of its own.
#include "EngineProcesses.h"
#include "ProgramDriver.h"
#include "XWindows.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace testsupport;


class ShapeTrialProgram : public QObject {
    Q_OBJECT
private slots:
    void showsTheFormOnAFreshEngineForEveryClick()
    {
        QTemporaryDir elsewhere;
        QProcess st;
        st.setWorkingDirectory(elsewhere.path());
        st.setProcessChannelMode(QProcess::ForwardedChannels); // its messages show when it fails
        st.start(binDir() + QStringLiteral("/ShapeTrial"), {});
        QVERIFY(st.waitForStarted());
        const qint64 pid = st.processId();
        const KilledAtEnd stop(st);

        const std::uint64_t launcher = waitForWindow(pid_t(pid), {QStringLiteral("Form1")}, 60000);
        QVERIFY(launcher != 0);
        QVERIFY(xdotool({QStringLiteral("getwindowgeometry"), QString::number(launcher)}).contains(QStringLiteral("Geometry: 292x110")));
        QList<pid_t> previous;
        for (int round = 0; round < 2; ++round) {
            // Clicked once the launcher shows its button; the form then has all the
            // time a busy machine needs to start the engine and open the document.
            const std::uint64_t form = openFromLauncher(pid_t(pid), launcher, QRect(50, 35, 193, 30),
                                                        {QStringLiteral("qvWordFormEx2")}, QStringLiteral("白紙文書"), 180000);
            QVERIFY2(form != 0, qPrintable(QStringLiteral("the drawing form did not open the blank document (round %1, ShapeTrial %2)")
                                               .arg(round)
                                               .arg(st.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("ended"))));
            QVERIFY(xdotool({QStringLiteral("getwindowgeometry"), QString::number(form)}).contains(QStringLiteral("Geometry: 776x520")));
            QVERIFY(waitUntil([&] { return enginePids(pid_t(pid)).size() == 1; }, 10000));
            const QList<pid_t> now = enginePids(pid_t(pid));
            QVERIFY(now != previous);
            previous = now;
            if (round == 0) {
                QVERIFY(waitUntilDrawn(form, QRect(424, 0, 52, 50), 30000));
                clickAt(form, QPoint(450, 25)); // the close button; nothing was changed, so nothing is asked
                QVERIFY(waitUntil([&] { return enginePids(pid_t(pid)).isEmpty(); }, 10000));
                QVERIFY(waitUntil([&] { return visibleWindows(pid_t(pid), QStringLiteral("白紙文書")).isEmpty(); }, 10000));
            }
        }
        const pid_t engine = enginePids(pid_t(pid)).value(0);
        ::kill(pid_t(pid), SIGKILL);
        st.waitForFinished(5000);
        QVERIFY(waitUntil([&] { return !processAlive(engine); }, 3000));
    }
};

QTEST_GUILESS_MAIN(ShapeTrialProgram)
#include "tst_shapetrial_program.moc"

// The ShapeTrial program itself, driven from outside with real clicks: the
// drawing form is shown on every click, each time on an engine of its own.
#include "EngineProcesses.h"
#include "XWindows.h"

#include <QProcess>
#include <QRegularExpression>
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

class ShapeTrialProgram : public QObject {
    Q_OBJECT
private slots:
    void showsTheFormOnAFreshEngineForEveryClick()
    {
        QTemporaryDir elsewhere;
        QProcess st;
        st.setWorkingDirectory(elsewhere.path());
        st.start(binDir() + QStringLiteral("/ShapeTrial"), {});
        QVERIFY(st.waitForStarted());
        const qint64 pid = st.processId();
        struct Stop {
            QProcess &p;
            ~Stop()
            {
                p.kill();
                p.waitForFinished(5000);
            }
        } stop{st};

        const QString launcher = findWindow(pid, QStringLiteral("Form1"));
        QVERIFY(!launcher.isEmpty());
        QVERIFY(xdotool({QStringLiteral("getwindowgeometry"), launcher}).contains(QStringLiteral("Geometry: 292x110")));
        QList<pid_t> previous;
        for (int round = 0; round < 2; ++round) {
            QString form;
            for (int attempt = 0; attempt < 3 && form.isEmpty(); ++attempt) {
                clickIn(launcher, 146, 50);
                form = findWindow(pid, QStringLiteral("白紙文書"), 20000);
            }
            QVERIFY2(!form.isEmpty(), "the drawing form did not open the blank document");
            QVERIFY(xdotool({QStringLiteral("getwindowgeometry"), form}).contains(QStringLiteral("Geometry: 776x520")));
            QVERIFY(waitUntil([&] { return enginePids(pid_t(pid)).size() == 1; }, 10000));
            const QList<pid_t> now = enginePids(pid_t(pid));
            QVERIFY(now != previous);
            previous = now;
            if (round == 0) {
                clickIn(form, 450, 25); // the close button; nothing was changed, so nothing is asked
                QVERIFY(waitUntil([&] { return enginePids(pid_t(pid)).isEmpty(); }, 10000));
                QVERIFY(waitUntil([&] { return findWindow(pid, QStringLiteral("白紙文書"), 200).isEmpty(); }, 10000));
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

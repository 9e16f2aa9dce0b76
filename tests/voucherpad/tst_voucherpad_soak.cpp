// A long stretch of typing into the transfer form while its engine stops and
// goes on again at random moments: in the end the document holds every field's
// final value, and typing never waited on the engine. The run is seeded
// (WORDHOST_SOAK_SEED) and its length is WORDHOST_SOAK_EDITS keys. And many
// forms opened and closed from one launcher leave nothing behind.
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "Slowdown.h"
#include "XKeys.h"
#include "TransferBoxes.h"
#include "UserFolders.h"
#include "Unit1.h"
#include "engine/model/WordApplication.h"
#include "VoucherPadUnit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QProcess>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace testsupport;
using voucherpad::TqvWordFormEx2;

namespace {

const QString Template = QStringLiteral("帳票入力の例.doc");

// The longest time the form's thread went without running its timers, counted
// only while the engine runs and the test itself is not waiting on a program.
class GapMeter : public QObject {
public:
    GapMeter()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_since.restart();
            if (counting)
                longest = std::max(longest, gap);
            counting = wanted;
        });
        m_since.start();
        m_timer.start();
    }
    // A gap is counted when the meter was wanted at both its ends.
    void want(bool on)
    {
        wanted = on;
        if (!on)
            counting = false;
    }
    qint64 longest = 0;

private:
    bool wanted = true;
    bool counting = true;
    QTimer m_timer;
    QElapsedTimer m_since;
};

// Clicks the widget's middle and returns at once: what the click starts may
// hold the form, and the test measures that.
void clickWithoutWaiting(QWidget *w)
{
    clickAtScreen(w->mapToGlobal(w->rect().center()));
}

// This program's threads that the engine bridge runs its calls to us on.
int bridgePoolThreads()
{
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(t) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("cppu_threadpool"))
            ++n;
    }
    return n;
}

// This program's threads by name, sorted: what a difference in their count is.
QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(t) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromLocal8Bit(comm.readAll().trimmed());
    }
    names.sort();
    return names;
}

// This program's resident memory (kB), open files and threads.
struct Footprint {
    qint64 residentKb = 0, files = 0, threads = 0;
    QStringList threadNames;
};
Footprint footprint()
{
    // The bridge keeps the thread of each call the engine made to us for about
    // two seconds after it: the threads are counted once those have ended, so
    // that only threads that stay are compared.
    waitUntil([] { return bridgePoolThreads() == 0; }, 5000);
    // The toolkit converts and scales large images on its global pool, whose
    // idle threads ("Thread (pooled)") stay for half a minute, as many as the
    // processors allow: they are ended first, as a pool's threads are no
    // program's threads that stay.
    QThreadPool::globalInstance()->waitForDone(5000);
    Footprint f;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                f.residentKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    f.files = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
    // A thread that comes and goes (a call's, an ending's) is no thread that
    // stays: they are counted once the same threads are there half a second
    // apart.
    f.threadNames = threadNames();
    for (int look = 0; look < 10; ++look) {
        QTest::qWait(500);
        const QStringList now = threadNames();
        if (std::exchange(f.threadNames, now) == now)
            break;
    }
    f.threads = f.threadNames.size();
    return f;
}

// Whether `now` lies within 10 % of `then`.
bool near(qint64 now, qint64 then)
{
    return now * 10 <= then * 11 && now * 10 >= then * 9;
}

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

} // namespace

class TransferFormSoak : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000)); }

    void manyFormsFromOneLauncherLeaveNothingBehind()
    {
        const OwnTempFolder tmp;
        QVERIFY(tmp.isValid());
        const int rounds = envInt("WORDHOST_SOAK_ROUNDS", 40);

        auto *launcher = new voucherpad::TForm1;
        const auto freeLauncher = qScopeGuard([&] {
            delete launcher;
            engine::TWordApplication::DiscardSpareEngine();
        });
        launcher->show();
        QVERIFY(QTest::qWaitForWindowExposed(launcher));
        // No answerer: the form itself is the modal window here. A question
        // would be unexpected, declined and reported.
        const qsizetype unexpectedBefore = unexpectedModals().size();
        Footprint early;
        // Compared alike: the closed forms' engines gone, the next spare ready.
        const auto quiet = [] {
            return waitUntil([] { return enginePids(0, true).size() == 1 && engine::TWordApplication::SpareEngineReady(); },
                             60000);
        };
        for (int round = 1; round <= rounds; ++round) {
            // The button's form runs its own event loop: the user's steps are
            // taken from inside it.
            bool typed = false, closing = false;
            QTimer user;
            connect(&user, &QTimer::timeout, this, [&] {
                TqvWordFormEx2 *form = voucherpad::qvWordFormEx2;
                if (!form || closing || !form->isVisible() || !form->btnClose->isEnabled())
                    return;
                if (!typed) {
                    if (form->wdfGetTextBoxText(4) != form->Edit2->text())
                        return;
                    typed = true;
                    clickWithoutWaiting(form->Edit1);
                    return;
                }
                if (form->Edit1->text().endsWith(QString::number(round % 10))) {
                    if (!form->wdfTextBoxesIdle())
                        return;
                    closing = true;
                    clickWithoutWaiting(form->btnClose);
                } else if (form->Edit1->hasFocus()) {
                    tapKey(QStringLiteral("End"));
                    tapKey(QString::number(round % 10));
                }
            });
            user.start(50);
            clickWithoutWaiting(launcher->Button1);
            QVERIFY2(waitUntil([&] { return closing && !voucherpad::qvWordFormEx2; }, 120000),
                     qPrintable(QStringLiteral("round %1: typed %2").arg(round).arg(typed)));
            QCOMPARE(unexpectedModals().size(), unexpectedBefore);
            if (round == 5) {
                QVERIFY(quiet());
                early = footprint();
            }
        }
        // Only the spare engine runs, and only it holds anything in the folder.
        QVERIFY(quiet());
        const Footprint late = footprint();
        qInfo("after round 5: %lld kB, %lld files, %lld threads; after round %d: %lld kB, %lld files, %lld threads",
              early.residentKb, early.files, early.threads, rounds, late.residentKb, late.files, late.threads);
        QVERIFY(near(late.residentKb, early.residentKb));
        QVERIFY(near(late.files, early.files));
        QVERIFY2(near(late.threads, early.threads),
            qPrintable(QStringLiteral("threads after round 5: %1; after round %2: %3")
                           .arg(early.threadNames.join(QStringLiteral(", ")))
                           .arg(rounds)
                           .arg(late.threadNames.join(QStringLiteral(", ")))));
        const QString root = QStringLiteral("wordhost-%1").arg(getuid());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{root});
        const QStringList engines = QDir(tmp.filePath(root)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(engines.size(), 1);
        QCOMPARE(engines[0], QStringLiteral("engine-%1-%2").arg(getpid()).arg(engines[0].section(QLatin1Char('-'), 2)));
    }

    void typingWhileTheEngineStopsAndGoesOnLosesNothing()
    {
        const quint32 seed = quint32(envInt("WORDHOST_SOAK_SEED", 20261216));
        const int edits = envInt("WORDHOST_SOAK_EDITS", 2000);
        qInfo("soak: seed %u, %d edits", seed, edits);
        QRandomGenerator rng(seed);

        TqvWordFormEx2 form;
        form.setWdfFileFullPath(Template);
        form.show();
        QVERIFY(waitUntil([&] { return !form.Edit8->text().isEmpty() && transferboxes::boxMismatches(form).isEmpty(); }, 90000));
        ModalAnswerer noQuestions([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        const pid_t engine = form.wdfWordApp()->ProcessId();

        const QList<QLineEdit *> fields{form.Edit1, form.Edit2, form.Edit3, form.Edit4,
                                        form.Edit5, form.Edit6, form.Edit7, form.Edit8};
        const auto charsFor = [&](QLineEdit *e) {
            if (e == form.Edit1)
                return QStringLiteral("0123456789");
            if (e == form.Edit3 || e == form.Edit8)
                return QStringLiteral("0123456789-");
            return QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        };

        GapMeter gaps;
        bool stopped = false;
        QElapsedTimer stoppedFor;
        qint64 stopLength = 0;
        int stops = 0;
        QLineEdit *field = nullptr;
        for (int i = 0; i < edits; ++i) {
            // The engine stops now and then for up to 0.8 s while typing goes on.
            if (stopped && stoppedFor.elapsed() >= stopLength) {
                ::kill(engine, SIGCONT);
                stopped = false;
            } else if (!stopped && rng.bounded(60) == 0) {
                gaps.want(false);
                ::kill(engine, SIGSTOP);
                stopped = true;
                ++stops;
                stopLength = 50 + rng.bounded(750);
                stoppedFor.start();
            }
            if (!field || rng.bounded(25) == 0) {
                field = fields[rng.bounded(int(fields.size()))];
                gaps.want(false);
                clickWithoutWaiting(field);
                QVERIFY(waitUntil([&] { return field->hasFocus(); }, 5000));
                // The caret goes where the click was: typing goes on at the end.
                tapKey(QStringLiteral("End"));
                QVERIFY(waitUntil([&] { return field->cursorPosition() == field->text().size(); }, 5000));
            }
            gaps.want(!stopped);
            const QString before = field->text();
            const bool erase = !before.isEmpty() && (before.size() >= 10 || rng.bounded(4) == 0);
            QString key;
            QString after = before;
            if (erase) {
                key = QStringLiteral("BackSpace");
                after.chop(1);
            } else {
                const QString chars = charsFor(field);
                const QChar c = chars[rng.bounded(int(chars.size()))];
                key = c == QLatin1Char('-') ? QStringLiteral("minus") : QString(c);
                after += c;
            }
            QVERIFY(tapKey(key));
            QVERIFY2(waitUntil([&] { return field->text() == after; }, 5000),
                     qPrintable(QStringLiteral("edit %1: %2 -> %3, got %4").arg(i).arg(before, after, field->text())));
        }
        if (stopped)
            ::kill(engine, SIGCONT);
        gaps.want(false);
        qInfo("soak: %d stops; longest gap while the engine ran: %lld ms", stops, gaps.longest);

        QStringList wrong;
        QVERIFY2(waitUntil([&] { return (wrong = transferboxes::boxMismatches(form)).isEmpty(); }, 30000), qPrintable(wrong.join(u'\n')));
        QCOMPARE(form.wdfWordApp()->ProcessId(), engine);
        QVERIFY2(gaps.longest < 100 * slowdown(), qPrintable(QString::number(gaps.longest)));
        QVERIFY(noQuestions.seen.isEmpty());
        QVERIFY(form.close());
        QVERIFY(noQuestions.seen.isEmpty());
    }
};

QTEST_MAIN(TransferFormSoak)
#include "tst_voucherpad_soak.moc"

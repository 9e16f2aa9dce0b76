// A long stretch of typing into the transfer form while its engine stops and
// goes on again at random moments: in the end the document holds every field's
// final value, and typing never waited on the engine. The run is seeded
// (WORDHOST_SOAK_SEED) and its length is WORDHOST_SOAK_EDITS keys.
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "Slowdown.h"
#include "XKeys.h"
#include "TransferBoxes.h"
#include "VoucherPadUnit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>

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

// The transfer form when its engine stops answering or dies at the moments
// that matter: while box writes wait, in an open's last steps, during a save,
// during a print and at the close. The form keeps painting, every action ends
// within its bound with one plain message, no engine is left behind, and
// nothing typed is lost.
#include "EngineProcesses.h"
#include "engine/model/WordApplication.h"
#include "ModalAnswerer.h"
#include "PrintDialogAnswerer.h"
#include "Slowdown.h"
#include "XKeys.h"
#include "CupsJobs.h"
#include "TransferBoxes.h"
#include "VoucherPadUnit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace testsupport;
using voucherpad::TqvWordFormEx2;
using wordhost::TqvWordFormEx;

namespace {

const QString Template = QStringLiteral("帳票入力の例.doc");
const QString MsgEndedReopen = QStringLiteral("ワードプロセッサが終了しました．文書を開き直しますか．　　");

enum Moment { Queued, OpenLastSteps, Save, Print, EngineDialog, Close };

// The longest time the form's thread went without running its timers: how long
// a repaint asked for would have waited.
class GapMeter : public QObject {
public:
    GapMeter()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { longest = std::max(longest, m_since.restart()); });
        m_since.start();
        m_timer.start();
    }
    qint64 longest = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_since;
};

// Clicks the widget's middle and returns at once: what the click starts may
// hold the form, and the test measures that.
void clickWithoutWaiting(QWidget *w)
{
    clickAtScreen(w->mapToGlobal(w->rect().center()));
}

// Clicks into the field, empties it and types the text through the X server.
bool typeInto(QLineEdit *field, const QString &text)
{
    clickWithoutWaiting(field);
    if (!waitUntil([&] { return field->hasFocus(); }, 5000))
        return false;
    for (int i = 0; i < 40 && !field->text().isEmpty(); ++i)
        tapKey(QStringLiteral("BackSpace")), tapKey(QStringLiteral("Delete"));
    waitUntil([&] { return field->text().isEmpty(); }, 3000);
    for (QChar c : text)
        tapKey(c == QLatin1Char('-') ? QStringLiteral("minus") : QString(c));
    return waitUntil([&] { return field->text() == text; }, 5000);
}

// Runs f once, the moment the watched object gets an event of the type.
class OnEvent : public QObject {
public:
    OnEvent(QObject *watched, QEvent::Type type, std::function<bool()> f) : m_type(type), m_f(std::move(f))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == m_type && m_f && m_f()) {
            m_f = nullptr;
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<bool()> m_f;
};

// Ends a close or shows a message: the moment the action is over for the user.
bool visibleOrAsked(TqvWordFormEx2 *form, const ModalAnswerer *answerer)
{
    return !form->isVisible() || (answerer && !answerer->seen.isEmpty());
}

} // namespace

class TransferFormFaults : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void cleanup() { QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000)); }

    void anEngineThatStopsOrDiesNeverFreezesTheFormOrLosesAValue_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("moment");
        const QList<std::pair<int, const char *>> signals_{{SIGSTOP, "stopped"}, {SIGKILL, "killed"}};
        const QList<std::pair<Moment, const char *>> moments{
            {Queued, "while box writes wait"}, {OpenLastSteps, "in an open's last steps"}, {Save, "during a save"},
            {Print, "during a print"}, {EngineDialog, "while its own print dialog is up"}, {Close, "at close"}};
        for (const auto &[sig, how] : signals_)
            for (const auto &[moment, when] : moments)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(how), QLatin1String(when))))
                    << sig << int(moment);
    }

    void anEngineThatStopsOrDiesNeverFreezesTheFormOrLosesAValue()
    {
        QFETCH(int, signal);
        QFETCH(int, moment);
        if (moment == Print && cupsjobs::printingSkipped())
            QSKIP("WORDHOST_SKIP_PRINTING=1: printing is not tested");
        if (moment == Print)
            QVERIFY2(cupsjobs::queuesReady(), "the print queues PDF and PDF2 are missing: scripts/printing.sh sets them up");
        // A stuck engine is ended when it has not answered within this bound;
        // a dead one at once. The rest is the time the form needs to notice.
        const int bound = TqvWordFormEx::EngineAnswerBoundMs + 4000;

        auto form = std::make_unique<TqvWordFormEx2>();
        form->setWdfFileFullPath(Template);
        pid_t engine = 0;
        std::unique_ptr<GapMeter> gaps;
        // From the fault on, the form's thread is watched.
        auto hit = [&] {
            gaps = std::make_unique<GapMeter>();
            engine = form->wdfWordApp() ? form->wdfWordApp()->ProcessId() : 0;
            if (engine > 0)
                ::kill(engine, signal);
        };
        std::unique_ptr<ModalAnswerer> answerer;
        QSignalSpy opened(form.get(), &TqvWordFormEx::documentOpened);
        qsizetype openedWhenAsked = -1;
        auto answerQuestions = [&] {
            answerer = std::make_unique<ModalAnswerer>([&](int, const SeenDialog &) {
                openedWhenAsked = opened.size();
                return QStringLiteral("OK");
            });
        };
        QElapsedTimer action;
        const QString saveTarget = m_dir.filePath(QStringLiteral("saved-%1.doc").arg(signal));
        const int jobsBefore = moment == Print ? cupsjobs::lastJobId() : 0;

        // The open's last steps: the moment the document counts as open (its
        // commands come on), before the docking runs the event loop.
        std::unique_ptr<OnEvent> openWatch;
        if (moment == OpenLastSteps) {
            openWatch = std::make_unique<OnEvent>(form->btnPrint, QEvent::EnabledChange, [&] {
                if (!form->btnPrint->isEnabled())
                    return false;
                action.start();
                hit();
                return true;
            });
            answerQuestions();
        }
        form->show();
        if (moment == OpenLastSteps) {
            QVERIFY(waitUntil([&] { return !answerer->seen.isEmpty(); }, 60000 + bound));
            QVERIFY2(action.elapsed() < bound, qPrintable(QString::number(action.elapsed())));
            // The end came inside the open: it never reported the document open.
            QCOMPARE(openedWhenAsked, 0);
        } else {
            QVERIFY(waitUntil([&] { return !form->Edit8->text().isEmpty() && transferboxes::boxMismatches(*form).isEmpty(); }, 90000));
            QVERIFY(typeInto(form->Edit1, QStringLiteral("4242")));
            QVERIFY(typeInto(form->Edit8, QStringLiteral("045-000-1111")));
            QVERIFY(waitUntil([&] { return transferboxes::boxMismatches(*form).isEmpty(); }, 10000));
        }

        switch (moment) {
        case Queued:
            // The issue as a user met it: the engine stops while typing, the
            // writes queue up, then 閉じる. A dead engine is told of at once:
            // it is held still while the keys go in, so that its death comes
            // with writes still waiting however fast it would have taken them.
            if (signal == SIGSTOP) {
                hit();
            } else {
                QVERIFY(form->wdfWordApp());
                ::kill(form->wdfWordApp()->ProcessId(), SIGSTOP);
            }
            QVERIFY(typeInto(form->Edit1, QStringLiteral("123456")));
            QVERIFY(typeInto(form->Edit3, QStringLiteral("100-0001")));
            QVERIFY(!form->wdfTextBoxesIdle());
            answerQuestions();
            action.start();
            if (signal == SIGKILL)
                hit();
            else
                clickWithoutWaiting(form->btnClose);
            break;
        case Save: {
            answerQuestions();
            answerer->fileDialog = [&](const SeenFileDialog &) {
                action.start();
                hit();
                return saveTarget;
            };
            clickWithoutWaiting(form->btnFileSave);
            break;
        }
        case Print: {
            // The print runs once its dialog has closed with the print button.
            auto printed = std::make_shared<PrintDialogAnswerer>([&](QPrintDialog *d) {
                connect(d, &QDialog::finished, this, [&] {
                    action.start();
                    hit();
                    answerQuestions();
                });
                PrintDialogAnswerer::pressPrint(d);
            });
            form->setWdfPrinterNo(int(form->PrinterNames().indexOf(cupsjobs::FirstQueue)));
            clickWithoutWaiting(form->btnPrint);
            QVERIFY(waitUntil([&] { return printed->done; }, 20000));
            break;
        }
        case EngineDialog: {
            answerQuestions();
            // The program opens the engine's own print dialog; the call returns
            // once the dialog is gone. The fault comes while it is up.
            QTimer onDialog;
            connect(&onDialog, &QTimer::timeout, this, [&] {
                if (!wordhost::WordDialogShown || !wordhost::WordDialogWnd)
                    return;
                onDialog.stop();
                action.start();
                hit();
            });
            onDialog.start(20);
            try {
                form->wdfWordShowPrintDialog();
            } catch (const std::exception &e) {
                QFAIL(e.what());
            }
            QVERIFY2(action.isValid(), "the engine's print dialog never came up");
            break;
        }
        case Close: {
            answerQuestions();
            OnEvent atClose(form.get(), QEvent::Close, [&] {
                action.start();
                hit();
                return true;
            });
            clickWithoutWaiting(form->btnClose);
            QVERIFY(waitUntil([&] { return !form->isVisible(); }, bound + 5000));
            break;
        }
        default:
            break;
        }

        const bool closes = moment == Close || (moment == Queued && signal == SIGSTOP);
        QVERIFY(waitUntil([&] { return visibleOrAsked(form.get(), answerer.get()); }, bound + 5000));
        QVERIFY2(action.elapsed() < bound, qPrintable(QString::number(action.elapsed())));
        // A form that closes on the saved state the engine last reported asks a
        // stopped engine nothing: the engine's end in the background kills it
        // past its bound (10 s, and the kill's grace).
        QVERIFY(waitUntil([&] { return !processAlive(engine); }, closes ? 15000 : 5000));
        qint64 longestGap = 0;
        if (closes) {
            QVERIFY(!form->isVisible());
            QCOMPARE(answerer->seen.size(), 0);
            longestGap = gaps->longest;
        } else {
            // One plain question, and after its OK the document comes back
            // with every field's last value in its boxes.
            QCOMPARE(answerer->seen.size(), 1);
            QCOMPARE(answerer->seen[0].text, MsgEndedReopen);
            QVERIFY(form->isVisible());
            QVERIFY(waitUntil([&] { return form->btnPrint->isEnabled() && form->wdfTextBoxesIdle(); }, 90000));
            // The form's part ends here: the test's own reads of the boxes
            // below wait on an engine still laying out the reopened document.
            longestGap = gaps->longest;
            QVERIFY(waitUntil([&] { return transferboxes::boxMismatches(*form).isEmpty(); }, 90000));
            QCOMPARE(answerer->seen.size(), 1);
        }
        QVERIFY2(longestGap <= 1000 * slowdown(), qPrintable(QString::number(longestGap)));
        if (moment == Save) {
            // The engine went before it wrote: no file, whole or half, and no
            // temporary one beside it.
            QVERIFY(!QFile::exists(saveTarget));
            QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("saved-%1*").arg(signal)}, QDir::AllEntries | QDir::Hidden),
                     QStringList());
        }
        if (moment == Print) {
            // The print went with the engine's document: nothing reached the
            // queue, neither then nor from the document opened again.
            QCOMPARE(cupsjobs::jobsBeforeSentinel(jobsBefore), QList<int>());
        }
        if (!closes)
            QVERIFY(form->close());
        form.reset();
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }
};

QTEST_MAIN(TransferFormFaults)
#include "tst_voucherpad_faults.moc"

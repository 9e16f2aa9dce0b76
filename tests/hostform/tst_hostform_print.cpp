// Printing on real CUPS queues: the page range, copies and collation that reach
// the job, the chosen queue, the print dialog as a user answers it, the print
// without the page header that leaves the document alone, and the engine's own
// print dialog. The default printer is never changed.
#include "CupsJobs.h"
#include "ModalAnswerer.h"
#include "PrintDialogAnswerer.h"
#include "TestForm.h"
#include "TextFixture.h"
#include "XKeys.h"
#include "engine/EngineError.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordView.h"
#include "platform/WindowFocus.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>

#include <csignal>

using namespace testsupport;
using namespace cupsjobs;
using namespace wordhost;

namespace {

// A key into the dialog, which this program shows.
void key(const QString &k)
{
    QVERIFY(pressKeysHere({k}));
}

// Replaces a spin box's number as a user does: click, select all, type.
void typeInto(QSpinBox *box, int value)
{
    QVERIFY(clickOn(box));
    key(QStringLiteral("ctrl+a"));
    typeText(QString::number(value));
    QVERIFY(waitUntil([&] { return box->value() == value; }, 5000));
}

// A form that counts its print command.
class PrintCountingForm : public TestForm {
public:
    int prints = 0;
    void btnPrintClick(QObject *sender) override
    {
        ++prints;
        TestForm::btnPrintClick(sender);
    }
};

// No job reaches CUPS within ms of a print that must print nothing.
bool noJobWithin(int before, int ms)
{
    return !waitUntil([&] { return !jobsAfter(before).isEmpty(); }, ms);
}

// The dialog's queue switched to the next one in its list, as a user picks it.
void pickNextPrinter(QPrintDialog *d)
{
    auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers"));
    const int was = printers->currentIndex();
    QVERIFY(clickOn(printers));
    key(QStringLiteral("Down"));
    key(QStringLiteral("Return"));
    QVERIFY(waitUntil([&] { return printers->currentIndex() != was; }, 5000));
}

// Opens the dialog's options part, where the range and the copies are.
void showOptions(QPrintDialog *d)
{
    if (d->findChild<QSpinBox *>(QStringLiteral("copies"))->isVisible())
        return;
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->text().contains(QStringLiteral(">>")) && b->isVisible()) {
            QVERIFY(clickOn(b));
            QVERIFY(waitUntil([&] { return d->findChild<QSpinBox *>(QStringLiteral("copies"))->isVisible(); }, 5000));
            return;
        }
}

// The print has returned: every job it sent is in CUPS. The jobs up to one of
// the test's own, sent afterwards, are all it sent.
QList<int> completedJobsAfter(int before, int count)
{
    waitUntil([&] { return jobsAfter(before).size() >= count; }, 20000);
    return jobsBeforeSentinel(before);
}

// Ends the engine when one of its dialogs has been up for ms: the form's wait
// for a dialog that does not close then ends at once, and the test fails with
// the reason instead of at its time limit.
class EngineDialogBound : public QObject {
public:
    EngineDialogBound(TestForm &form, int ms)
    {
        connect(&m_timer, &QTimer::timeout, this, [this, &form, ms] {
            if (!WordDialogShown) {
                m_since.invalidate();
                return;
            }
            if (!m_since.isValid())
                m_since.start();
            if (m_since.elapsed() < ms || !form.wdfWordApp())
                return;
            expired = true;
            m_timer.stop();
            ::kill(form.wdfWordApp()->ProcessId(), SIGKILL);
        });
        m_timer.start(50);
    }
    bool expired = false;

private:
    QTimer m_timer;
    QElapsedTimer m_since;
};

} // namespace

class HostFormPrint : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_five;
    QString m_default;
    int m_first = -1, m_second = -1;

    QString fivePages()
    {
        const QString p = m_dir.filePath(QStringLiteral("五頁-%1.odt").arg(QDateTime::currentMSecsSinceEpoch()));
        QFile::copy(m_five, p);
        return p;
    }

private slots:
    void initTestCase()
    {
        if (printingSkipped())
            QSKIP("WORDHOST_SKIP_PRINTING=1: printing is not tested");
        QVERIFY2(queuesReady(), "the print queues PDF and PDF2 are missing: scripts/printing.sh sets them up");
        m_five = m_dir.filePath(QStringLiteral("五頁.odt"));
        textfixture::writeFivePages(m_five);
        m_default = defaultPrinter();
        const QStringList printers = TqvWordFormEx::PrinterNames();
        m_first = printers.indexOf(FirstQueue);
        m_second = printers.indexOf(SecondQueue);
        QVERIFY(m_first >= 0 && m_second >= 0);
    }
    void cleanup()
    {
        QCOMPARE(defaultPrinter(), m_default);
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    void collateAndPrinterRules()
    {
        // Collate is the caller's only for several copies of several pages.
        struct { int first, last, copies; bool flag, collate; } cases[] = {
            {1, 1, 3, false, true}, {3, 2, 2, false, true}, {2, 3, 1, false, true},
            {2, 3, 2, false, false}, {2, 3, 2, true, true}, {1, 5, 0, false, true},
        };
        for (const auto &c : cases)
            QCOMPARE(TqvWordFormEx::PrintCollate(c.first, c.last, c.copies, c.flag), c.collate);
        // The queue of exactly that name wins over one whose name lies inside it.
        const QStringList queues{QStringLiteral("PDF"), QStringLiteral("PDF2"), QStringLiteral("Office")};
        QCOMPARE(TqvWordFormEx::PrinterIndexOf(queues, QStringLiteral("PDF2"), 0), 1);
        QCOMPARE(TqvWordFormEx::PrinterIndexOf(queues, QStringLiteral("pdf2"), 0), 1);
        QCOMPARE(TqvWordFormEx::PrinterIndexOf(queues, QStringLiteral("Office on Ne01:"), 0), 2);
        QCOMPARE(TqvWordFormEx::PrinterIndexOf(queues, QStringLiteral("PDF2 or Office"), 2), 0);
        QCOMPARE(TqvWordFormEx::PrinterIndexOf(queues, QStringLiteral("Elsewhere"), 2), 2);
    }

    void rangesCopiesAndCollationReachTheJob()
    {
        TestForm f;
        f.setWdfFileFullPath(fivePages());
        QVERIFY(f.showAndWait());
        QVERIFY(f.FwdfFileOpened);
        f.setWdfPrinterNo(m_second);
        struct Case {
            int first, last, copies;
            bool flag;
            QStringList pages; // the pages the job carries, empty for no job
            bool collate;
        } cases[] = {
            {1, 5, 1, true, {"頁1", "頁2", "頁3", "頁4", "頁5"}, true},
            {3, 2, 2, false, {"頁2", "頁3"}, true},
            {2, 3, 2, false, {"頁2", "頁3"}, false},
            {4, 4, 3, false, {"頁4"}, true},
            {4, 9, 1, true, {"頁4", "頁5"}, true},
            {6, 9, 1, true, {}, true}, // past the last page: nothing
        };
        for (const Case &c : cases) {
            const int before = lastJobId();
            f.wdfWordPrintOut(c.first, c.last, c.copies, c.flag, true);
            QCOMPARE(f.wdfPrinterNo(), m_second);
            if (c.pages.isEmpty()) {
                QVERIFY(noJobWithin(before, 1500));
                continue;
            }
            const QList<int> jobs = completedJobsAfter(before, 1);
            QCOMPARE(jobs.size(), 1);
            const Job j = job(jobs[0]);
            QCOMPARE(j.queue, SecondQueue);
            QCOMPARE(j.state, QStringLiteral("completed"));
            QCOMPARE(j.copies, c.copies);
            QCOMPARE(j.collate, c.collate);
            QCOMPARE(documentPages(j.id), c.pages.size());
            const QString text = documentText(j.id);
            for (int p = 1; p <= 5; ++p) {
                const QString page = QStringLiteral("頁%1").arg(p);
                QVERIFY2(text.contains(page) == c.pages.contains(page), qPrintable(page + QStringLiteral(" in ") + text));
            }
        }
        QVERIFY(f.wdfWordDoc()->Saved());
        QVERIFY(f.close());
    }

    void withoutTheHeaderTheDocumentStaysAsItWas()
    {
        TestForm f;
        f.setWdfFileFullPath(fivePages());
        QVERIFY(f.showAndWait());
        f.setWdfPrinterNo(m_first);
        // An edit of the user's own: the document is modified and has undo steps.
        f.wdfReplaceString(QStringLiteral("頁3"), QStringLiteral("第三頁"));
        auto doc = f.wdfWordDoc()->document();
        const QStringList undo = doc.UndoActionTitles();
        QVERIFY(!undo.isEmpty());
        QVERIFY(!doc.Saved());

        const auto printed = [&](bool header) {
            const int before = lastJobId();
            f.wdfWordPrintOut(1, 5, 1, true, header);
            const QList<int> jobs = completedJobsAfter(before, 1);
            return jobs.size() == 1 ? documentText(jobs[0]) : QStringLiteral("<no job>");
        };
        const QString without = printed(false);
        QVERIFY2(without.contains(QStringLiteral("第三頁")) && without.contains(QStringLiteral("頁5")), qPrintable(without));
        QVERIFY2(!without.contains(QStringLiteral("見出し")), qPrintable(without));
        QCOMPARE(doc.UndoActionTitles(), undo);
        QVERIFY(!doc.Saved());
        // The header is still there: the next print with it shows it.
        const QString with = printed(true);
        QVERIFY2(with.count(QStringLiteral("見出し")) == 5 && with.contains(QStringLiteral("第三頁")), qPrintable(with));
        QCOMPARE(doc.UndoActionTitles(), undo);

        // A print the engine refuses (no copies) prints nothing and changes nothing.
        doc.setSaved(true);
        const int before = lastJobId();
        f.wdfWordPrintOut(1, 2, 0, true, false);
        QVERIFY(noJobWithin(before, 1500));
        QVERIFY(doc.Saved());
        QCOMPARE(doc.UndoActionTitles(), undo);
        QVERIFY(f.updatesEnabled());

        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        QVERIFY(f.close());
        QVERIFY(answer.seen.isEmpty());
    }

    void aPrinterOutsideTheListIsRefusedBeforeAnything()
    {
        TestForm f;
        f.setWdfFileFullPath(fivePages());
        QVERIFY(f.showAndWait());
        for (int bad : {-1, int(TqvWordFormEx::PrinterNames().size())}) {
            f.setWdfPrinterNo(bad);
            const int before = lastJobId();
            QString message;
            try {
                f.wdfWordPrintOut(1, 1, 1, true, false);
            } catch (const engine::EngineError &e) {
                message = e.message();
            }
            QVERIFY2(message.startsWith(QStringLiteral("印刷するプリンタ")) && message.endsWith(QStringLiteral("．　　")),
                     qPrintable(message));
            try {
                const EngineDialogBound never(f, 0);
                f.wdfWordShowPrintDialog();
                QFAIL("the engine's dialog was asked for a printer outside the list");
            } catch (const engine::EngineError &) {
            }
            QVERIFY(f.updatesEnabled());
            QVERIFY(f.isEnabled());
            QVERIFY(noJobWithin(before, 1000));
            QCOMPARE(f.wdfPrinterNo(), bad);
        }
        QVERIFY(f.close());
    }

    void withoutADocumentNothingHappens()
    {
        TestForm f;
        QVERIFY(f.showAndWait());
        QVERIFY(!f.FwdfFileOpened);
        f.setWdfPrinterNo(-7);
        const int before = lastJobId();
        PrintDialogAnswerer answer([](QPrintDialog *d) { d->reject(); });
        f.btnPrintClick(f.btnPrint);
        f.wdfWordPrintOut(1, 1, 1, true, true);
        QVERIFY(!f.wdfWordShowPrintDialog());
        QVERIFY(noJobWithin(before, 1000));
        QVERIFY(!answer.done);
        QCOMPARE(f.wdfPrinterNo(), -7);
        QVERIFY(f.close());
    }

    void theDialogPrintsARangeOnTheQueueTheUserPicks()
    {
        TestForm f;
        f.setWdfFileFullPath(fivePages());
        QVERIFY(f.showAndWait());
        f.setWdfPrinterNo(m_first);
        f.wdfJumpPage(2);
        const int before = lastJobId();
        PrintDialogAnswerer answer([](QPrintDialog *d) {
            pickNextPrinter(d);
            showOptions(d);
            clickOn(d->findChild<QRadioButton *>(QStringLiteral("printRange")));
            typeInto(d->findChild<QSpinBox *>(QStringLiteral("to")), 3);
            typeInto(d->findChild<QSpinBox *>(QStringLiteral("from")), 2);
            typeInto(d->findChild<QSpinBox *>(QStringLiteral("copies")), 2);
            PrintDialogAnswerer::pressPrint(d);
        });
        QVERIFY(clickOn(f.btnPrint));
        const QList<int> jobs = completedJobsAfter(before, 1);
        QVERIFY(answer.done);
        QCOMPARE(answer.preset.from, 2);
        QCOMPARE(answer.preset.to, 2);
        QCOMPARE(answer.preset.min, 1);
        QCOMPARE(answer.preset.max, 5);
        QCOMPARE(answer.preset.printer, FirstQueue);
        QVERIFY(!answer.preset.propertiesUsable);
        QVERIFY(answer.preset.pagesOnly);
        QCOMPARE(jobs.size(), 1);
        const Job j = job(jobs[0]);
        QCOMPARE(j.queue, SecondQueue);
        QCOMPARE(j.copies, 2);
        QVERIFY(j.collate); // the button always passes collated copies
        QCOMPARE(documentPages(j.id), 2);
        const QString text = documentText(j.id);
        QVERIFY2(text.contains(QStringLiteral("頁2")) && text.contains(QStringLiteral("頁3")) && !text.contains(QStringLiteral("頁4")),
                 qPrintable(text));
        QCOMPARE(f.wdfPrinterNo(), m_second);
        QVERIFY(MouseHookHandle != 0 && KeyboardHookHandle != 0);
        QVERIFY(f.close());
    }

    void cancellingKeepsThePickedQueueAndPrintsNothing()
    {
        TestForm f;
        f.setWdfFileFullPath(fivePages());
        QVERIFY(f.showAndWait());
        f.setWdfPrinterNo(m_first);
        const int before = lastJobId();
        PrintDialogAnswerer answer([](QPrintDialog *d) {
            pickNextPrinter(d);
            QVERIFY(MouseHookHandle == 0 && KeyboardHookHandle != 0);
            // Its release goes wherever the focus is once the dialog is gone.
            pressKeys({QStringLiteral("Escape")});
        });
        QVERIFY(clickOn(f.btnPrint));
        QVERIFY(waitUntil([&] { return answer.done && !QApplication::activeModalWidget(); }, 20000));
        QCOMPARE(f.wdfPrinterNo(), m_second);
        QVERIFY(MouseHookHandle != 0 && KeyboardHookHandle != 0);
        QVERIFY(noJobWithin(before, 1500));
        QVERIFY(f.close());
    }

    void theEnginesOwnDialog_data()
    {
        QTest::addColumn<QString>("level");
        QTest::newRow("shortcut") << QStringLiteral("11.0");
        QTest::newRow("dialogs") << QStringLiteral("16.0");
    }
    void theEnginesOwnDialog()
    {
        QFETCH(QString, level);
        const QString reported = engine::TWordApplication::reportedVersion();
        engine::TWordApplication::setReportedVersion(level);
        const auto restore = qScopeGuard([&] { engine::TWordApplication::setReportedVersion(reported); });
        PrintCountingForm f;
        f.setWdfFileFullPath(fivePages());
        QVERIFY(f.showAndWait());
        QCOMPARE(f.FwdfWordVersionNo, level == QLatin1String("11.0") ? 11 : 16);
        f.setWdfPrinterNo(m_second);
        const int before = lastJobId();
        bool sawDisabled = false, sawFlag = false, sawKeysOff = true;
        QString keyboardElsewhere, ctrlP;
        QTimer user;
        connect(&user, &QTimer::timeout, &f, [&] {
            if (!WordDialogShown || WordDialogWnd == 0)
                return;
            user.stop();
            sawDisabled = !f.isEnabled();
            sawFlag = f.IsShowWordPrintDialog;
            sawKeysOff = MouseHookHandle == 0;
            const std::uint64_t dialog = WordDialogWnd;
            // Ctrl+P reaching the form's key handling meanwhile does nothing:
            // the engine's print dialog is already up. Handed to it directly,
            // as the window manager keeps the keyboard on the engine's modal
            // dialog when the user goes back to the form.
            f.WMHookKey({'P', true, false, false});
            waitUntil([] { return false; }, 500); // a command it might have posted
            if (f.prints != 0 || WordDialogWnd != dialog || !WordDialogShown)
                ctrlP = QStringLiteral("Ctrl+P did something: %1 print command(s), dialog %2 then %3")
                            .arg(f.prints).arg(dialog, 0, 16).arg(WordDialogWnd, 0, 16);
            // The user closes the dialog, which has the keyboard.
            if (!waitUntil([] { return platform::focusedWindow() == WordDialogWnd; }, 5000))
                keyboardElsewhere = QStringLiteral("the engine's dialog %1 never had the keyboard (it was on %2)")
                                        .arg(WordDialogWnd, 0, 16)
                                        .arg(platform::focusedWindow(), 0, 16);
            pressKeys({QStringLiteral("Escape")});
        });
        user.start(100);
        const EngineDialogBound bound(f, 20000);
        QVERIFY(f.wdfWordShowPrintDialog());
        QVERIFY2(ctrlP.isEmpty(), qPrintable(ctrlP));
        QVERIFY2(keyboardElsewhere.isEmpty(), qPrintable(keyboardElsewhere));
        QVERIFY2(!bound.expired, "the engine's dialog did not close on the user's Escape");
        QVERIFY(sawDisabled && sawFlag && sawKeysOff);
        QVERIFY(!f.IsShowWordPrintDialog);
        // The engine reports the closed dialog on its own time, after the call.
        QVERIFY(waitUntil([] { return !WordDialogShown; }, 5000));
        QVERIFY(f.isEnabled());
        QCOMPARE(f.wdfPrinterNo(), m_second);
        QVERIFY(noJobWithin(before, 1000));
        QVERIFY(f.wdfWordDoc()->Saved());
        QVERIFY(f.close());
    }

    // The engine's print dialog shown through the object model waits for the
    // user's Escape, and takes no user input of the program's own meanwhile:
    // a click elsewhere runs once the dialog has closed, not inside the wait.
    void showWaitsForTheDialogWithoutUserInput()
    {
        TestForm f;
        f.setWdfFileFullPath(fivePages());
        QVERIFY(f.showAndWait());
        QPushButton other(QStringLiteral("other"));
        other.setGeometry(0, 0, 120, 40);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        bool inShow = false;
        int clicks = 0, clicksInShow = 0;
        connect(&other, &QPushButton::clicked, &other, [&] {
            ++clicks;
            clicksInShow += inShow ? 1 : 0;
        });
        QString trouble;
        QTimer user;
        connect(&user, &QTimer::timeout, &f, [&] {
            if (!WordDialogShown || WordDialogWnd == 0)
                return;
            user.stop();
            clickAtScreen(other.mapToGlobal(other.rect().center()));
            // The user comes back to the dialog and closes it.
            QTimer::singleShot(1000, &f, [&] {
                platform::setForegroundWindow(WordDialogWnd);
                if (!waitUntil([] { return platform::focusedWindow() == WordDialogWnd; }, 5000))
                    trouble = QStringLiteral("the engine's dialog never had the keyboard back");
                pressKeys({QStringLiteral("Escape")});
            });
        });
        user.start(100);
        const EngineDialogBound bound(f, 20000);
        inShow = true;
        const int shown = f.wdfWordApp()->Dialogs().Item(engine::Word::wdDialogFilePrint).Show();
        inShow = false;
        QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
        QVERIFY2(!bound.expired, "the engine's dialog did not close on the user's Escape");
        QCOMPARE(shown, -1);
        QVERIFY2(waitUntil([&] { return clicks == 1; }, 5000), "the click on the other window never arrived");
        QCOMPARE(clicksInShow, 0);
        QVERIFY(waitUntil([] { return !WordDialogShown; }, 5000));
        QVERIFY(f.close());
    }
};

QTEST_MAIN(HostFormPrint)
#include "tst_hostform_print.moc"

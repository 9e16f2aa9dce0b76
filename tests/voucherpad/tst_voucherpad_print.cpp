// Printing the filled transfer form on a real queue: with the check box the
// drawing of the blank form comes out with the values, without it the values
// only, for pre-printed forms. A value typed just before the print is in it,
// and the document stays exactly as it was.
#include "CupsJobs.h"
#include "engine/model/WordApplication.h"
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "PrintDialogAnswerer.h"
#include "VoucherPadUnit.h"
#include "XKeys.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QtTest>

using namespace testsupport;
using namespace cupsjobs;
using voucherpad::TqvWordFormEx2;

class TransferFormPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (printingSkipped())
            QSKIP("WORDHOST_SKIP_PRINTING=1: printing is not tested");
        QVERIFY2(queuesReady(), "the print queues PDF and PDF2 are missing: scripts/printing.sh sets them up");
    }
    void cleanup() { QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000)); }

    void theCheckBoxDecidesWhetherTheDrawingIsPrinted()
    {
        const QString defaultBefore = defaultPrinter();
        TqvWordFormEx2 form;
        form.setWdfFileFullPath(QStringLiteral("帳票入力の例.doc"));
        form.show();
        QVERIFY(waitUntil([&] { return !form.Edit8->text().isEmpty() && form.wdfGetTextBoxText(4) == form.Edit2->text(); }, 90000));
        form.setWdfPrinterNo(int(form.PrinterNames().indexOf(FirstQueue)));
        const auto doc = form.wdfWordDoc()->document();
        QVERIFY(doc.Saved());

        // One print through the button, its dialog confirmed: the text of the
        // one job it sent, its blanks removed (the drawing's captions are
        // letter-spaced), or why there is none.
        const auto printed = [&]() -> QString {
            const int before = lastJobId();
            PrintDialogAnswerer answer([](QPrintDialog *d) { PrintDialogAnswerer::pressPrint(d); });
            if (!clickOn(form.btnPrint)
                || !waitUntil([&] { return answer.done && !jobsAfter(before).isEmpty(); }, 30000)
                || !waitUntil([&] { return !QApplication::activeModalWidget(); }, 30000))
                return QStringLiteral("<no job>");
            const QList<int> jobs = jobsBeforeSentinel(before);
            if (jobs.size() != 1)
                return QStringLiteral("<%1 jobs>").arg(jobs.size());
            if (answer.preset.printer != FirstQueue || job(jobs[0]).queue != FirstQueue || documentPages(jobs[0]) != 1)
                return QStringLiteral("<not one page on %1>").arg(FirstQueue);
            return documentText(jobs[0]).remove(QRegularExpression(QStringLiteral("\\s")));
        };
        // Plain paper after the pre-printed form: the header must be whole again.
        for (const bool drawing : {false, true}) {
            if (form.CheckBox1->isChecked() != drawing)
                QVERIFY(clickOn(form.CheckBox1));
            QCOMPARE(form.CheckBox1->isChecked(), drawing);
            // The subscriber typed as a user does, and the print at once: its
            // box writes may still be waiting when the print starts.
            const QString subscriber = drawing ? QStringLiteral("AobaPrintTwo") : QStringLiteral("AobaPrintOne");
            QVERIFY(clickOn(form.Edit2));
            QVERIFY(pressKeysHere({QStringLiteral("ctrl+a")}));
            typeText(subscriber, 10);
            QVERIFY(waitUntil([&] { return form.Edit2->text() == subscriber; }, 5000));
            const QString text = printed();
            QVERIFY2(text.contains(subscriber), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("払込取扱票")) == drawing, qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("振替払込請求書兼受領証")) == drawing, qPrintable(text));
            QCOMPARE(form.wdfHeaderFooterPrint(), drawing);

            // With the writes done, a print leaves the document as it was.
            form.wdfFlushTextBoxes();
            const QStringList undo = doc.UndoActionTitles();
            QVERIFY(doc.Saved());
            const QString again = printed();
            QVERIFY2(again.contains(subscriber), qPrintable(again));
            QVERIFY2(again.contains(QStringLiteral("払込取扱票")) == drawing, qPrintable(again));
            QVERIFY(doc.Saved());
            QCOMPARE(doc.UndoActionTitles(), undo);
        }
        QCOMPARE(defaultPrinter(), defaultBefore);
        ModalAnswerer questions([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        QVERIFY(form.close());
        QVERIFY(questions.seen.isEmpty());
    }
};

QTEST_MAIN(TransferFormPrint)
#include "tst_voucherpad_print.moc"

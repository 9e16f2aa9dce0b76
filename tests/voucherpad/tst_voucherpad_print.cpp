// Printing the filled transfer form on a real queue: with the check box the
// drawing of the blank form comes out with the values, without it the values
// only, for pre-printed forms. The document stays exactly as it was.
#include "CupsJobs.h"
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
        const QString subscriber = form.Edit2->text();
        const auto doc = form.wdfWordDoc()->document();
        const QStringList undo = doc.UndoActionTitles();
        QVERIFY(doc.Saved());

        // Plain paper after the pre-printed form: the header must be whole again.
        for (const bool drawing : {false, true}) {
            if (form.CheckBox1->isChecked() != drawing)
                QVERIFY(clickOn(form.CheckBox1));
            QCOMPARE(form.CheckBox1->isChecked(), drawing);
            const int before = lastJobId();
            PrintDialogAnswerer answer([](QPrintDialog *d) { PrintDialogAnswerer::pressPrint(d); });
            QVERIFY(clickOn(form.btnPrint));
            QList<int> jobs;
            QVERIFY(waitUntil([&] { return !(jobs = jobsAfter(before)).isEmpty(); }, 30000));
            QVERIFY(waitCompleted(jobs[0], 30000));
            QCOMPARE(jobs.size(), 1);
            QCOMPARE(answer.preset.printer, FirstQueue);
            QCOMPARE(job(jobs[0]).queue, FirstQueue);
            QCOMPARE(documentPages(jobs[0]), 1);
            // The drawing's captions are letter-spaced: the text comes out with blanks.
            const QString text = documentText(jobs[0]).remove(QRegularExpression(QStringLiteral("\\s")));
            QVERIFY2(text.contains(QString(subscriber).remove(QLatin1Char(' '))), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("払込取扱票")) == drawing, qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("振替払込請求書兼受領証")) == drawing, qPrintable(text));
            QCOMPARE(form.wdfHeaderFooterPrint(), drawing);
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

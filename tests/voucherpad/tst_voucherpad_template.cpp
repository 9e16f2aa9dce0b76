// The transfer-form template in the engine: its nine boxes are the body's
// shapes, in the order the form counts them, also after a save as ".doc".
#include "EngineProcesses.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordShapes.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace engine;

class TransferTemplate : public QObject {
    Q_OBJECT

private slots:
    void theNineBoxesKeepTheirOrderThroughAWordFile()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("帳票.doc"));
        QVERIFY(QFile::copy(testsupport::binDir() + QStringLiteral("/帳票入力の例.doc"), copy));
        TWordApplication app;
        app.Connect();
        Word::Document doc = app.Documents().Open(copy);
        // The drawing of the blank form lies in the page header, outside the count.
        QCOMPARE(doc.Shapes().Count(), 9);
        for (int i = 1; i <= 9; ++i) {
            QVERIFY(doc.Shapes().Item(i).HasTextFrame());
            doc.Shapes().Item(i).TextFrame().TextRange().setText(QStringLiteral("箱%1\r\n%1").arg(i));
        }
        const QString saved = dir.filePath(QStringLiteral("保存.doc"));
        doc.SaveCopyAs(saved, QStringLiteral("MS Word 97"));

        Word::Document again = app.Documents().Open(saved);
        QCOMPARE(again.Shapes().Count(), 9);
        for (int i = 1; i <= 9; ++i)
            QCOMPARE(again.Shapes().Item(i).TextFrame().TextRange().Text(), QStringLiteral("箱%1\r%1\r").arg(i));
        app.Quit();
        QVERIFY(testsupport::enginePids().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TransferTemplate)
#include "tst_voucherpad_template.moc"

// The document part on its own: no widget, no window system. It fills the
// transfer form's boxes through the wdf API, saves a Word file and a PDF, and
// both are read back outside the part.
#include "DocumentPart.h"
#include "EngineProcesses.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordShapes.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace wordhost;

namespace {

// The transfer form's boxes as VoucherPad fills them, by the template's count.
struct BoxFill {
    int box;
    QString text;
    bool formatted;
};

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's lines break where a box wraps, and a hyphen at a line's end is
// taken for a word's break: compared without either.
QString unwrapped(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("[\\s-]")));
}

} // namespace

class DocumentPartAlone : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Nothing of the window system is there to be reached.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
    }

    void fillsSavesAndExportsTheTransferFormWithoutAWindow()
    {
        QTemporaryDir dir;
        const QString form = dir.filePath(QStringLiteral("振替.doc"));
        QVERIFY(QFile::copy(testsupport::binDir() + QStringLiteral("/帳票入力の例.doc"), form));
        const QList<BoxFill> fills{
            {1, QStringLiteral("\\31,500"), false},
            {3, QStringLiteral("\\31,500"), false},
            {4, QStringLiteral("株式会社青葉システム"), true},
            {5, QStringLiteral("株式会社青葉システム"), true},
            {7, QStringLiteral("150-0002"), false},
            {2, QStringLiteral("東京都渋谷区渋谷2-15-1 青葉ビル３階\r\n□□□□ソフト株式会社"), true},
            {6, QStringLiteral("東京都渋谷区渋谷2-15-1\r\n青葉ビル３階"), false},
            {8, QStringLiteral("03-1234-5678"), false},
        };
        const QString saved = dir.filePath(QStringLiteral("保存.doc"));
        const QString pdf = dir.filePath(QStringLiteral("保存.pdf"));
        pid_t engine = 0;
        {
            DocumentPart part;
            QVERIFY(part.headless());
            QVERIFY(part.start());
            QCOMPARE(part.wdfWordHandle(), std::uint64_t(0));
            engine = part.wdfWordApp()->ProcessId();
            QSignalSpy opened(&part, &DocumentPart::documentOpened);
            QCOMPARE(part.wdfWordFileOpen(form, false), form);
            QCOMPARE(opened.count(), 1);
            QVERIFY(part.documentOpen());
            for (const BoxFill &fill : fills) {
                if (fill.formatted)
                    QVERIFY(part.wdfPutTextBoxEx(fill.box, 12, 9, QStringLiteral("ＭＳ Ｐゴシック"), 2, fill.text));
                else
                    part.wdfQueueTextBox(fill.box, fill.text);
            }
            part.wdfFlushTextBoxes();
            QVERIFY(part.wdfTextBoxesIdle());
            QVERIFY(part.wdfWordFileSave(saved));
            QCOMPARE(part.fields().FwdfFileFullPath, saved);
            QVERIFY(part.wdfWordFileExportPdf(pdf));
            // The document is the saved one now, and counts as unchanged.
            QVERIFY(part.wdfCheckNoFileSaved());
        }
        // The part's engine ends with it.
        QVERIFY(testsupport::waitUntil([&] { return !testsupport::enginePids().contains(engine); }, 15000));

        engine::TWordApplication reader;
        reader.Connect({}, {}, true);
        engine::Word::Document doc = reader.Documents().Open(saved);
        for (const BoxFill &fill : fills) {
            QString expected = fill.text;
            expected.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
            QCOMPARE(doc.Shapes().Item(fill.box).TextFrame().TextRange().Text(), expected + QLatin1Char('\r'));
        }
        reader.Quit();

        const QString shown = pdfText(pdf);
        for (const QString &value : {QStringLiteral("株式会社青葉システム"), QStringLiteral("150-0002"),
                 QStringLiteral("□□□□ソフト株式会社"), QStringLiteral("03-1234-5678")})
            QVERIFY2(unwrapped(shown).contains(unwrapped(value)),
                qPrintable(value + QStringLiteral(" is not in the PDF: ") + shown));
    }
};

QTEST_GUILESS_MAIN(DocumentPartAlone)
#include "tst_document_part.moc"

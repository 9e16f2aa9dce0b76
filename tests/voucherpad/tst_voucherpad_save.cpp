// Saving the filled transfer form as its user does: Ctrl+S on the form beside
// the program asks for a name in the documents folder, the dated name as PDF
// and as a Word file, the typed values in the right boxes when another engine
// reads the file, and the shipped form never written.
#include "Application.h"
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "UserFolders.h"
#include "VoucherPadUnit.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordShapes.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace testsupport;
using voucherpad::TqvWordFormEx2;

namespace {
const QString DocFilter = QStringLiteral("ワード文書 (*.doc)");
const QString DocxFilter = QStringLiteral("ワード文書 (*.docx)");
const QString PdfFilter = QStringLiteral("PDF (*.pdf)");
const QString Template = QStringLiteral("帳票入力の例.doc");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void xdotool(const QStringList &args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
}
} // namespace

class TransferFormSave : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_documents;

private slots:
    void initTestCase()
    {
        wordhost::TApplication::LoadJapaneseTexts(qApp);
        m_documents = useDocumentsFolder(m_dir.path());
        QVERIFY(QFileInfo(m_documents).isDir());
    }

    void cleanup() { QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000)); }

    void ctrlSSavesTheDatedFormAsPdfAndWordNeverOverTheShippedOne()
    {
        const QString dated = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日_")) + QStringLiteral("帳票入力の例");
        const QString shipped = binDir() + QLatin1Char('/') + Template;
        const QByteArray shippedBytes = readAll(shipped);
        const QString pdf = m_documents + QLatin1Char('/') + dated + QStringLiteral(".pdf");
        const QString doc = m_documents + QLatin1Char('/') + dated + QStringLiteral(".doc");
        {
            TqvWordFormEx2 form;
            form.setWdfFileFullPath(Template);
            form.show();
            QVERIFY(waitUntil([&] { return form.wdfGetTextBoxText(1) == QStringLiteral("\\31500"); }, 90000));
            QVERIFY(!form.btnOverWrite->isEnabled());
            // The user types the amount over the default, with real keys.
            QVERIFY(waitUntil([&] { return form.Edit1->hasFocus(); }, 5000));
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"), QStringLiteral("8642")});
            QVERIFY(waitUntil([&] { return form.wdfGetTextBoxText(1) == QStringLiteral("\\8642"); }, 10000));
            QVERIFY(form.wdfWordDoc()->Saved());

            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            QStringList types{PdfFilter, DocFilter};
            answer.fileType = [&](const SeenFileDialog &) { return types.takeFirst(); };
            answer.fileDialog = [](const SeenFileDialog &) { return ModalAnswerer::OfferedName; };

            // Ctrl+S on the shipped form: the dialog, and PDF chosen there.
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
            QVERIFY(waitUntil([&] { return answer.seenFileDialogs.size() == 1 && QFile::exists(pdf); }, 30000));
            const SeenFileDialog first = answer.seenFileDialogs[0];
            QCOMPARE(first.fileName, dated);
            QCOMPARE(first.directory, m_documents);
            QCOMPARE(first.filters, (QStringList{DocFilter, DocxFilter, PdfFilter}));
            QCOMPARE(first.selectedFilter, DocFilter);
            QCOMPARE(first.defaultSuffix, QStringLiteral("doc"));
            QVERIFY(answer.seen.isEmpty());
            // The export left the document as it was: still the shipped one.
            QCOMPARE(form.wdfFileFullPath(), shipped);
            QVERIFY(!form.btnOverWrite->isEnabled());
            QVERIFY(form.wdfWordDoc()->Saved());
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(30000));
            // The amount's box spaces its digits out.
            const QString shown = QString::fromUtf8(text.readAllStandardOutput()).remove(QLatin1Char(' '));
            QVERIFY2(shown.contains(QStringLiteral("8642")) && shown.contains(QStringLiteral("株式会社青葉システム")),
                     qPrintable(shown));

            // Ctrl+S again: the same folder and name, Word 97 chosen this time.
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
            QVERIFY(waitUntil([&] { return form.wdfFileFullPath() == doc; }, 30000));
            const SeenFileDialog second = answer.seenFileDialogs[1];
            QCOMPARE(second.fileName, dated);
            QCOMPARE(second.directory, m_documents);
            QCOMPARE(second.selectedFilter, PdfFilter);
            QVERIFY(answer.seen.isEmpty());
            QCOMPARE(form.windowTitle(), dated);
            QVERIFY(form.btnOverWrite->isEnabled());
            QCOMPARE(readAll(shipped), shippedBytes);
            QVERIFY(form.close());
        }
        QCOMPARE(readAll(shipped), shippedBytes);
        QVERIFY(readAll(doc).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
        engine::TWordApplication other;
        other.Connect();
        const engine::Word::Document saved = other.Documents().Open(doc);
        // A box's text without its closing paragraph mark.
        const auto text = [&](int index) {
            QString t = saved.Shapes().Item(index).TextFrame().TextRange().Text();
            if (t.endsWith(QLatin1Char('\r')))
                t.chop(1);
            return t;
        };
        QCOMPARE(text(1), QStringLiteral("\\8642"));
        QCOMPARE(text(8), QStringLiteral("\\8642"));
        QCOMPARE(text(4), QStringLiteral("株式会社青葉システム"));
        QCOMPARE(text(7), QStringLiteral("03-1234-5678"));
        other.Quit();
    }

    // A save into the program's own folder is refused, and the message says
    // why and where to save; the next save starts in the documents folder.
    void aSaveIntoTheProgramsFolderSaysWhyAndWhereToSave_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("Word 97") << DocFilter;
        QTest::newRow("PDF") << PdfFilter;
    }
    void aSaveIntoTheProgramsFolderSaysWhyAndWhereToSave()
    {
        QFETCH(QString, type);
        const QString extension = type == PdfFilter ? QStringLiteral(".pdf") : QStringLiteral(".doc");
        const QString there = binDir() + QStringLiteral("/控え") + extension;
        QFile::remove(there);
        TqvWordFormEx2 form;
        form.setWdfFileFullPath(Template);
        form.show();
        QVERIFY(waitUntil([&] { return form.wdfGetTextBoxText(1) == QStringLiteral("\\31500"); }, 90000));
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        answer.fileType = [&](const SeenFileDialog &) { return type; };
        answer.fileDialog = [&](const SeenFileDialog &) { return there; };
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
        QVERIFY(waitUntil([&] { return !answer.seen.isEmpty(); }, 30000));
        QCOMPARE(answer.seen[0].text, QStringLiteral("保存に失敗しました．　　\nプログラムのフォルダには保存できません．文書フォルダ（%1）に保存して下さい．　　")
                                          .arg(m_documents));
        QCOMPARE(answer.seen[0].title, QStringLiteral("情報"));
        QCOMPARE(answer.seen[0].buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(!QFileInfo::exists(there));
        // The next save offers the documents folder (under the form's own
        // dated name).
        answer.fileDialog = [](const SeenFileDialog &) { return ModalAnswerer::EscapeKey; };
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
        QVERIFY(waitUntil([&] { return answer.seenFileDialogs.size() == 2; }, 30000));
        QCOMPARE(answer.seenFileDialogs[1].directory, m_documents);
        QCOMPARE(answer.seen.size(), 1);
        QVERIFY(form.wdfWordDoc()->Saved());
        QVERIFY(form.close());
    }

    // The engine of a closed form holds the file it last saved until it has
    // ended in the background; an open of that file meanwhile ends it first,
    // and is not refused for the lock the engine still holds.
    void aFileSavedUnderANewNameOpensRightAfterTheClose()
    {
        const QString doc = m_documents + QStringLiteral("/すぐ開く.doc");
        pid_t engine = 0;
        {
            TqvWordFormEx2 form;
            form.setWdfFileFullPath(Template);
            form.show();
            QVERIFY(waitUntil([&] { return form.wdfGetTextBoxText(1) == QStringLiteral("\\31500"); }, 90000));
            QVERIFY(form.wdfWordFileSave(doc));
            QCOMPARE(form.wdfFileFullPath(), doc);
            engine = form.wdfWordApp()->ProcessId();
            // Stopped, the engine cannot end before the open below.
            ::kill(engine, SIGSTOP);
            QVERIFY(form.close());
        }
        engine::TWordApplication other;
        other.Connect();
        QString refused;
        try {
            QCOMPARE(other.Documents().Open(doc).FullName(), doc);
        } catch (const std::exception &e) {
            refused = QString::fromUtf8(e.what());
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QVERIFY(!processAlive(engine));
        other.Quit();
    }
};

QTEST_MAIN(TransferFormSave)
#include "tst_voucherpad_save.moc"

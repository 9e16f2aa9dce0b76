// Saving the filled transfer form: the dated name the save button offers, and
// the typed values in the right boxes when another engine reads the file.
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "XKeys.h"
#include "VoucherPadUnit.h"
#include "engine/WordApplication.h"
#include "engine/WordShapes.h"

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;
using voucherpad::TqvWordFormEx2;

class TransferFormSave : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void cleanup() { QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000)); }

    void saveOffersTheDatedNameAndWritesTheFilledForm()
    {
        const QString dated = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日_")) + QStringLiteral("帳票入力の例");
        QString saved;
        {
            TqvWordFormEx2 form;
            form.setWdfFileFullPath(QStringLiteral("帳票入力の例.doc"));
            form.show();
            QVERIFY(waitUntil([&] { return form.wdfGetTextBoxText(1) == QStringLiteral("\\31500"); }, 90000));
            form.Edit2->setFocus();
            form.Edit2->selectAll();
            QTest::keyClicks(form.Edit2, QStringLiteral("Tokai Shoji"));
            form.Edit8->setFocus();
            form.Edit8->selectAll();
            QTest::keyClicks(form.Edit8, QStringLiteral("06-1111-2222"));
            QCOMPARE(form.wdfGetTextBoxText(4), QStringLiteral("Tokai Shoji"));

            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            answer.fileDialog = [&](const SeenFileDialog &d) {
                // The user keeps the offered name and only picks the folder.
                return m_dir.filePath(d.fileName);
            };
            testsupport::clickAtScreen(form.btnFileSave->mapToGlobal(form.btnFileSave->rect().center()));
            saved = m_dir.filePath(dated + QStringLiteral(".doc"));
            QVERIFY(waitUntil([&] { return form.wdfFileFullPath() == saved; }, 20000));
            QCOMPARE(answer.seenFileDialogs.size(), 1);
            QCOMPARE(answer.seenFileDialogs[0].fileName, dated);
            QCOMPARE(answer.seenFileDialogs[0].directory, QCoreApplication::applicationDirPath());
            QVERIFY(answer.seen.isEmpty());
            QCOMPARE(form.windowTitle(), dated);
            QVERIFY(form.btnOverWrite->isEnabled());
            QVERIFY(form.close());
        }
        QVERIFY(QFile(saved).open(QIODevice::ReadOnly));
        engine::TWordApplication other;
        other.Connect();
        const engine::Word::Document doc = other.Documents().Open(saved);
        // A box's text without its closing paragraph mark.
        const auto text = [&](int index) {
            QString t = doc.Shapes().Item(index).TextFrame().TextRange().Text();
            if (t.endsWith(QLatin1Char('\r')))
                t.chop(1);
            return t;
        };
        QCOMPARE(text(4), QStringLiteral("Tokai Shoji"));
        QCOMPARE(text(5), QStringLiteral("Tokai Shoji"));
        QCOMPARE(text(7), QStringLiteral("06-1111-2222"));
        QCOMPARE(text(1), QStringLiteral("\\31500"));
        other.Quit();
    }
};

QTEST_MAIN(TransferFormSave)
#include "tst_voucherpad_save.moc"

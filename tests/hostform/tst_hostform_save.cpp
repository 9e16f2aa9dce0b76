// Saving on the real engine: the format a name asks for, the overwrite that
// never loses the file on disk, the save dialog as a user answers it, the
// events and the overwrite button.
#include "Application.h"
#include "DocxXml.h"
#include "ModalAnswerer.h"
#include "UserFolders.h"
#include "TestForm.h"
#include "engine/model/WordRange.h"
#include "XKeys.h"
#include "engine/model/WordApplication.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <thread>
#include <unistd.h>

using namespace testsupport;

namespace {
// The wide spaces at the end belong to the text: the tests compare the message box's whole text
// with this constant, so trimming them breaks the comparison.
const QString MsgSaveFailed = QStringLiteral("保存に失敗しました．　　");
// The filter strings are compared whole with what the save dialog offers and has selected.
// PdfFilter is also handed back as the user's chosen type, so it has to match the dialog's entry
// exactly.
const QString DocFilter = QStringLiteral("ワード文書 (*.doc)");
const QString DocxFilter = QStringLiteral("ワード文書 (*.docx)");
const QString PdfFilter = QStringLiteral("PDF (*.pdf)");

// A file that is missing or cannot be opened gives an empty array, so the format checks below
// answer false for it and can be polled while a save is still running.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The compound-file signature every Word 97-2003 document starts with.
bool isWord97(const QString &path)
{
    return readAll(path).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"));
}

// Both conditions count: the zip signature alone would accept some other archive, so the main
// document part must also hold a body. The archive is not searched unless the signature matches.
bool isOfficeXml(const QString &path)
{
    return readAll(path).startsWith("PK\x03\x04") && docxxml::zipEntry(path, QStringLiteral("word/document.xml")).contains("<w:body");
}

// The body's text as another engine reads the file: loaded afresh and written
// out as Office Open XML, read without the engine.
QByteArray textAsReloaded(const QString &path, const QString &scratch)
{
    // This is a second engine, independent of the form's. It has to quit before the test ends,
    // since cleanup() waits until no engine process is left. The copy it writes stays in the
    // scratch folder, so a test that compares folder listings must take both listings on the same
    // side of this call.
    engine::TWordApplication other;
    other.Connect();
    const QString docx = scratch + QStringLiteral("/reloaded.docx");
    other.Documents().Open(path).SaveCopyAs(docx, QStringLiteral("MS Word 2007 XML"));
    other.Quit();
    return docxxml::zipEntry(docx, QStringLiteral("word/document.xml"));
}

// Gives standard output alone. A program that cannot start yields an empty string, and one still
// running after 30 seconds yields what it had printed so far; callers notice either by the text
// they expect.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The fonts of a PDF that it does not carry itself; "no fonts" when it names none.
QStringList fontsNotEmbedded(const QString &pdf)
{
    const QStringList lines = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdffonts prints two heading lines before its rows, so fewer than three lines means that no
    // font was listed. Empty output from a tool that did not run ends here too, and a caller
    // expecting an empty list then fails instead of passing by accident.
    if (lines.size() < 3)
        return {QStringLiteral("no fonts")};
    QStringList missing;
    for (const QString &line : lines.mid(2)) {
        // name type encoding emb sub uni object-id: the flags counted from the end
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        // The type column may hold a space, which shifts a count from the left. "ABCDEF+Mincho CID
        // TrueType Identity-H yes yes yes 12 0" splits into 9 fields, the object id taking two, so
        // index 9 - 5 = 4 is the emb flag. A row too short to hold the flags counts as not
        // embedded.
        if (f.size() < 6 || f[f.size() - 5] != QLatin1String("yes"))
            missing << line;
    }
    return missing;
}

// Files in a folder, the engine's lock files left out.
QStringList filesIn(const QString &dir)
{
    // Hidden files are included so that a temporary dot file left behind by a save shows up in the
    // comparisons. That is also why the lock files must be taken out by name.
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    files.removeIf([](const QString &f) { return f.startsWith(QStringLiteral(".~lock.")); });
    return files;
}

// Types into the docked engine window with real key events; returns once the
// whole text is in the document (the first key alone makes it modified).
void typeIntoEngine(TestForm &f, const QString &text)
{
    // A failing QVERIFY in here returns from this helper and not from the test that called it; the
    // failure is recorded, but the caller's next lines still run.
    QVERIFY(clickInto(f.wdfWordHandle(), f.PanelLeft->mapToGlobal(f.PanelLeft->rect().center())));
    typeText(text);
    QVERIFY2(waitUntil([&] { return f.wdfWordDoc()->document().Content().Text().contains(text); }, 10000),
             qPrintable(f.wdfWordDoc()->document().Content().Text().left(200)));
    // Callers that overwrite next wait for Saved() to become true. That wait means something
    // because the document is known to be unsaved at this point.
    QVERIFY(!f.wdfWordDoc()->Saved());
}

// The key goes to whichever window has the focus, so the caller must have put it in the right one
// first, as typeIntoEngine() does with its click.
void key(const QString &combo)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), combo});
}

// A press of a toolbar button with the real pointer.
void clickButton(QWidget *button)
{
    clickAtScreen(button->mapToGlobal(button->rect().center()));
}

// Makes a folder or file read-only for as long as the guard lives. Permissions
// do not bind the superuser; the immutable attribute does.
auto readOnly(const QString &path)
{
    // The old permissions are read before anything changes, because the guard puts them back. The
    // caller must keep the returned guard in a named variable: a temporary would undo the lock at
    // once.
    const auto before = QFile::permissions(path);
    // A folder keeps its execute bit so that its files can still be reached and listed; what is
    // taken away is creating, removing and renaming entries. The permissions are set before the
    // immutable attribute, which would refuse the change.
    QFile::setPermissions(path, QFileInfo(path).isDir() ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
    const bool root = geteuid() == 0;
    if (root)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    // The attribute is cleared first, because an immutable file refuses a change of permissions.
    // The path and the old permissions are captured by value, since the guard outlives this
    // function.
    return qScopeGuard([=] {
        if (root)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        QFile::setPermissions(path, before);
    });
}
} // namespace

// Tests drive a real form, with a real engine process and real pointer and key events, and then
// check the files, the form's state and the dialogs that appeared. The temporary folder is shared
// by the whole run, so files from earlier tests are still in it; tests that care about leftovers
// compare a listing from before with one from after instead of expecting an empty folder.
class HostFormSave : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString copyOf(const QString &name, const QString &fixture = QStringLiteral("plain.doc"))
    {
        return copyFixture(fixture, m_dir.filePath(name));
    }

    // The documents folder set up for the run. The save dialog is expected to open here for a
    // document that lies in the program's own folder.
    QString m_documents;

private slots:
    void initTestCase()
    {
        // As the programs run: in Japanese, with the toolkit's own texts too.
        wordhost::TApplication::LoadJapaneseTexts(qApp);
        m_documents = useDocumentsFolder(m_dir.path());
        QVERIFY(QFileInfo(m_documents).isDir());
    }

    // Runs after each test function and each data row, also after a failed one. The reported
    // version is static state that olderVersionsOfferOnlyDoc() changes, so it is put back here.
    // The wait makes a test fail when its engine process outlives it.
    void cleanup()
    {
        engine::TWordApplication::setReportedVersion(QStringLiteral("16.0"));
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 10000));
    }

    // The rows fix when the wanted extension is appended: it is left off when the name's own
    // extension begins with it, in either letter case. With "doc" wanted, ".docx" and ".DOC" stay
    // as they are, while ".do" is too short and becomes ".do.doc". A dot in a folder name does not
    // count as an extension.
    void thePathASaveWrites_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "/d/report" << "doc" << "/d/report.doc";
        QTest::newRow("upper case") << "/d/report.DOC" << "doc" << "/d/report.DOC";
        QTest::newRow(".doc inside .docx") << "/d/report.docx" << "doc" << "/d/report.docx";
        QTest::newRow("other extension") << "/d/report.txt" << "doc" << "/d/report.txt.doc";
        QTest::newRow("shorter extension") << "/d/report.do" << "doc" << "/d/report.do.doc";
        QTest::newRow("dot in the folder only") << "/d.doc/report" << "doc" << "/d.doc/report.doc";
        QTest::newRow("no extension wanted") << "/d/report.txt" << "" << "/d/report.txt";
        QTest::newRow("docx wanted, .doc given") << "/d/report.doc" << "docx" << "/d/report.doc.docx";
    }
    void thePathASaveWrites()
    {
        QFETCH(QString, given);
        QFETCH(QString, ext);
        QFETCH(QString, saved);
        QCOMPARE(TestForm::SaveTargetPath(given, ext), saved);
    }

    // Month and day are padded to two digits, so 3 April gives 04月03日, and an underscore joins the
    // date to the name.
    void theDatedDefaultName()
    {
        QCOMPARE(TestForm::DatedSaveName(QStringLiteral("帳票入力の例"), QDate(2021, 4, 3)),
                 QStringLiteral("2021年04月03日_帳票入力の例"));
    }

    // One form goes through the cases in order, so each save starts from the document the previous
    // one left. The order matters: "plain.txt" comes out as Word 97 because the document was just
    // saved as .doc, and "back.doc" shows the way back from Office Open XML.
    void theNamesExtensionChoosesTheFormat()
    {
        TestForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("元.doc")));
        QVERIFY(f.showAndWait());
        // The name given, the default extension set on the form, the path that must result, and
        // whether the bytes must be Word 97 or Office Open XML.
        struct Case {
            QString given;
            QString ext;
            QString written;
            bool word97;
        };
        const QString d = m_dir.path() + QLatin1Char('/');
        const QList<Case> cases{
            {d + "report", "doc", d + "report.doc", true},
            // Any other extension keeps the format the document has.
            {d + "plain.txt", "", d + "plain.txt", true},
            {d + "x.DOCX", "doc", d + "x.DOCX", false},
            {d + "ひな形.dot", "doc", d + "ひな形.dot.doc", true},
            {d + "ひな形.dotx", "", d + "ひな形.dotx", false},
            {d + "back.doc", "doc", d + "back.doc", true},
        };
        for (const Case &c : cases) {
            f.setWdfFileExt(c.ext);
            QVERIFY2(f.wdfWordFileSave(c.given), qPrintable(c.given));
            // The format is read from the file's bytes, since the name proves nothing: "plain.txt"
            // holds a Word 97 document.
            QVERIFY2(c.word97 ? isWord97(c.written) : isOfficeXml(c.written), qPrintable(c.written));
            QCOMPARE(f.wdfFileFullPath(), c.written);
            QCOMPARE(f.wdfWordDoc()->FullName(), c.written);
            // The title drops the last extension and no more, so "ひな形.dot.doc" is shown as
            // "ひな形.dot".
            QCOMPARE(f.windowTitle(), QFileInfo(c.written).completeBaseName());
            QVERIFY(f.wdfWordDoc()->Saved());
            QVERIFY(f.btnOverWrite->isEnabled());
        }
        QVERIFY(f.close());
    }

    void theSaveButtonAsksWhereAndKeepsTheDialogsSettings()
    {
        const QString docx = m_dir.filePath(QStringLiteral("元.docx"));
        {
            // A .docx to start from, so the dialog takes its second filter.
            engine::TWordApplication e;
            // This engine has quit before the form opens the .docx, so the two do not hold the
            // file at the same time.
            e.Connect();
            e.Documents().Open(copyOf(QStringLiteral("tmp.doc"))).SaveCopyAs(docx);
            e.Quit();
        }
        QVERIFY(isOfficeXml(docx));
        TestForm f;
        f.setWdfFileFullPath(docx);
        QVERIFY(f.showAndWait());
        const QString sub = m_dir.filePath(QStringLiteral("下"));
        QDir().mkpath(sub);
        // One answer for each press of the save button, used up in order: a full path, a cancel,
        // then a bare name. Another dialog would find the list empty, so a further press needs a
        // further answer.
        QStringList answers{sub + QStringLiteral("/報告"), ModalAnswerer::EscapeKey, QStringLiteral("二回目")};
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        answer.fileDialog = [&](const SeenFileDialog &) { return answers.takeFirst(); };

        clickButton(f.btnFileSave);
        QVERIFY(waitUntil([&] { return answer.seenFileDialogs.size() == 1 && f.updatesEnabled(); }, 10000));
        // The file can appear on disk before the form has taken over the new path, so the two are
        // waited for separately before the path is compared.
        QVERIFY(waitUntil([&] { return QFile::exists(sub + QStringLiteral("/報告.docx")); }, 10000));
        const SeenFileDialog first = answer.seenFileDialogs[0];
        QCOMPARE(first.filters, (QStringList{DocFilter, DocxFilter, PdfFilter}));
        QCOMPARE(first.selectedFilter, DocxFilter);
        QCOMPARE(first.defaultSuffix, QStringLiteral("docx"));
        QCOMPARE(first.fileName, QStringLiteral("元.docx"));
        QCOMPARE(first.directory, m_dir.path());
        QVERIFY(waitUntil([&] { return f.wdfFileFullPath() == sub + QStringLiteral("/報告.docx"); }, 5000));
        QVERIFY(isOfficeXml(f.wdfFileFullPath()));
        QCOMPARE(f.SaveDialogFileName(), sub + QStringLiteral("/報告.docx"));

        // Cancelled: nothing saved, nothing said.
        const QStringList before = filesIn(sub);
        clickButton(f.btnFileSave);
        QVERIFY(waitUntil([&] { return answer.seenFileDialogs.size() == 2; }, 10000));
        // The negated wait passes when the folder's listing stays the same for the whole half
        // second, which also catches a file written late.
        QVERIFY(!waitUntil([&] { return filesIn(sub) != before; }, 500));
        QVERIFY(answer.seen.isEmpty());
        // The next use opens where the last save went, with the same settings.
        const SeenFileDialog second = answer.seenFileDialogs[1];
        QCOMPARE(second.directory, sub);
        QCOMPARE(second.fileName, QStringLiteral("報告.docx"));
        QCOMPARE(second.selectedFilter, DocxFilter);
        QCOMPARE(second.defaultSuffix, QStringLiteral("docx"));

        // A name without extension in the dialog's folder: the default extension.
        clickButton(f.btnFileSave);
        // The bare name is completed with the dialog's own folder and suffix: "二回目" becomes
        // "二回目.docx" in the folder of the first save, not in that of the original document.
        QVERIFY(waitUntil([&] { return QFile::exists(sub + QStringLiteral("/二回目.docx")); }, 15000));
        QVERIFY(waitUntil([&] { return f.wdfFileFullPath() == sub + QStringLiteral("/二回目.docx"); }, 5000));
        QVERIFY(answer.seen.isEmpty());
        QVERIFY(f.close());
    }

    void overwriteWritesWhatWasTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow(".doc") << QStringLiteral("上書き 1.doc");
        QTest::newRow(".docx") << QStringLiteral("上書き 2.docx");
    }
    void overwriteWritesWhatWasTyped()
    {
        QFETCH(QString, name);
        const QString doc = m_dir.filePath(name);
        {
            engine::TWordApplication e;
            e.Connect();
            e.Documents().Open(copyOf(QStringLiteral("tmp.doc"))).SaveCopyAs(doc);
            e.Quit();
            QFile::remove(m_dir.filePath(QStringLiteral("tmp.doc")));
        }
        // Owner-only permissions are given on purpose, so that an overwrite which puts a new file
        // with default permissions in place is noticed below.
        QFile::setPermissions(doc, QFile::ReadOwner | QFile::WriteOwner);
        const QStringList before = filesIn(m_dir.path());
        // The program's own folder is not the user's to write to.
        const auto programFolder = readOnly(QCoreApplication::applicationDirPath());
        // Listed so that a temporary file written beside the program, and not beside the document,
        // would be seen as well.
        const QStringList programFiles = filesIn(QCoreApplication::applicationDirPath());

        TestForm f;
        f.setWdfFileFullPath(doc);
        QVERIFY(f.showAndWait());
        typeIntoEngine(f, QStringLiteral("zqxtyped"));
        clickButton(f.btnOverWrite);
        QVERIFY(waitUntil([&] { return f.wdfWordDoc()->Saved(); }, 15000));
        QVERIFY(f.updatesEnabled());
        QCOMPARE(f.wdfFileFullPath(), doc);
        QCOMPARE(f.wdfWordDoc()->FullName(), doc);
        // The same listing as before means that the overwrite left no temporary or backup file
        // next to the document.
        QCOMPARE(filesIn(m_dir.path()), before);
        QCOMPARE(filesIn(QCoreApplication::applicationDirPath()), programFiles);
        // The mask keeps Qt's owner, group and other bits and drops the user bits (0x0700), which
        // describe the current user's access. Read and write for the owner give 0x6000; a file
        // recreated as rw-r--r-- would give 0x6044 and fail.
        QCOMPARE(int(QFile::permissions(doc) & QFile::Permissions(0x7077)), int(QFile::ReadOwner | QFile::WriteOwner));
        if (name.endsWith(QStringLiteral(".docx"))) {
            QVERIFY(isOfficeXml(doc));
            QVERIFY(docxxml::zipEntry(doc, QStringLiteral("word/document.xml")).contains("zqxtyped"));
        } else {
            QVERIFY(isWord97(doc));
        }
        QVERIFY(f.close());
        // Read by an engine of its own, after ours has let go of the file.
        if (!name.endsWith(QStringLiteral(".docx")))
            QVERIFY(textAsReloaded(doc, m_dir.path()).contains("zqxtyped"));
    }

    // The engine process is stopped with a signal so that the overwrite stays unfinished long
    // enough for a real click on the close button to arrive in the middle of it. The form must
    // then finish the save first and close afterwards, without a second click.
    void closeClickedDuringAnOverwriteWaitsForIt()
    {
        // Tells whether the form went while its overwrite was still running.
        struct SavingForm : TestForm {
            bool saving = false;
            bool saved = false;
            bool hiddenWhileSaving = false;
            // The guard clears "saving" however the base handler ends, but "saved" is set only
            // when the handler returns normally.
            void btnOverWriteClick(QObject *sender) override
            {
                saving = true;
                const auto over = qScopeGuard([this] { saving = false; });
                TestForm::btnOverWriteClick(sender);
                saved = true;
            }
            // Once a hide during a save has been seen it stays recorded, whatever hide events
            // follow.
            void hideEvent(QHideEvent *e) override
            {
                hiddenWhileSaving = hiddenWhileSaving || saving;
                TestForm::hideEvent(e);
            }
        };
        const QString doc = copyOf(QStringLiteral("保存中に閉じる.doc"));
        SavingForm f;
        f.setWdfFileFullPath(doc);
        QVERIFY(f.showAndWait());
        typeIntoEngine(f, QStringLiteral("zqxwhileclosing"));

        // The engine is held while it saves; the user clicks 閉じる meanwhile,
        // then the engine goes on.
        const pid_t engine = f.wdfWordApp()->ProcessId();
        // Worked out here because widgets may be used on the GUI thread only; the second thread
        // gets just the point.
        const QPoint closeAt = f.btnClose->mapToGlobal(f.btnClose->rect().center());
        QCOMPARE(::kill(engine, SIGSTOP), 0);
        // Lets the engine run again if the test ends early; a stopped process could not quit, and
        // cleanup() would wait for it in vain. Continuing a process that already runs does no
        // harm.
        auto goOn = qScopeGuard([&] { ::kill(engine, SIGCONT); });
        bool closeGiven = false;
        // The click has to come from another thread, because this one is busy with the form and
        // the overwrite. The close click follows 800 ms after the thread starts and the engine
        // goes on 500 ms later, so it is held for about 1.3 seconds.
        std::thread user([&] {
            QThread::msleep(800);
            clickAtScreen(closeAt);
            closeGiven = true;
            QThread::msleep(500);
            ::kill(engine, SIGCONT);
        });
        // Destroying a thread that can still be joined ends the program, so it is joined on every
        // way out, including a failed check. Being declared last, this guard runs before goOn and
        // before the captured variables go.
        const auto joined = qScopeGuard([&] { user.join(); });
        clickButton(f.btnOverWrite);
        QVERIFY(waitUntil([&] { return !f.isVisible(); }, 20000));
        QVERIFY(closeGiven);
        QVERIFY(f.saved);
        QVERIFY(!f.hiddenWhileSaving);
        QVERIFY(textAsReloaded(doc, m_dir.path()).contains("zqxwhileclosing"));
    }

    // A read-only folder takes no new, removed or renamed entries, though the document in it could
    // still be written in place; a read-only file is the opposite case. The overwrite must refuse
    // both.
    void aFailedOverwriteKeepsTheFileAndTheForm_data()
    {
        QTest::addColumn<bool>("folderReadOnly");
        QTest::newRow("folder read-only") << true;
        QTest::newRow("file read-only") << false;
    }
    void aFailedOverwriteKeepsTheFileAndTheForm()
    {
        QFETCH(bool, folderReadOnly);
        // The title of the overwrite's failure message is compared with the application name, so
        // the name is fixed here.
        QCoreApplication::setApplicationName(QStringLiteral("HostFormTest"));
        const QString folder = m_dir.filePath(QStringLiteral("守る"));
        QDir().mkpath(folder);
        const QString doc = folder + QStringLiteral("/守る.doc");
        // Both rows use the same path, and QFile::copy() does not replace an existing file, so the
        // copy from the earlier row must go first.
        QFile::remove(doc);
        QFile::copy(testData(QStringLiteral("plain.doc")), doc);
        const QByteArray original = readAll(doc);
        TestForm f;
        f.setWdfFileFullPath(doc);
        QVERIFY(f.showAndWait());
        typeIntoEngine(f, QStringLiteral("zqxlost"));
        {
            // The lock lasts to the end of this block. The overwrite after the block depends on
            // that to succeed with the same form and document.
            const auto locked = readOnly(folderReadOnly ? folder : doc);
            const QStringList before = filesIn(folder);
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            clickButton(f.btnOverWrite);
            QVERIFY(waitUntil([&] { return !answer.seen.isEmpty(); }, 15000));
            QCOMPARE(answer.seen[0].title, QStringLiteral("HostFormTest"));
            QVERIFY2(answer.seen[0].text.contains(QStringLiteral("上書きできません")), qPrintable(answer.seen[0].text));
            QVERIFY(!answer.seen[0].text.contains(QLatin1Char(':')));
            QCOMPARE(readAll(doc), original);
            QCOMPARE(filesIn(folder), before);
            QVERIFY(f.updatesEnabled());
            QVERIFY(!f.wdfWordDoc()->Saved());
            QCOMPARE(f.wdfWordDoc()->FullName(), doc);

            // Through the method: false, and the button follows.
            QVERIFY(!f.wdfWordFileSave(doc));
            QVERIFY(!f.btnOverWrite->isEnabled());
            // Still one message, the one from the button: wdfWordFileSave() reports its failure
            // through the return value and the button's state, and shows nothing itself.
            QCOMPARE(answer.seen.size(), 1);
            QCOMPARE(readAll(doc), original);
        }
        // Still usable: once the folder can be written, the overwrite succeeds.
        QVERIFY(f.wdfWordFileSave(doc));
        QVERIFY(f.btnOverWrite->isEnabled());
        QVERIFY(readAll(doc) != original);
        QVERIFY(f.close());
    }

    void aFailedSaveAsSaysSoAndLeavesNothing()
    {
        const QString doc = copyOf(QStringLiteral("元.doc"));
        const QString locked = m_dir.filePath(QStringLiteral("鍵"));
        QDir().mkpath(locked);
        QDir().mkpath(m_dir.filePath(QStringLiteral("フォルダ.doc")));
        TestForm f;
        f.setWdfFileFullPath(doc);
        QVERIFY(f.showAndWait());
        typeIntoEngine(f, QStringLiteral("zqxkept"));
        const auto guard = readOnly(locked);
        // Four different reasons to fail: a folder that takes no new file, a name already used by
        // a folder, a name of 304 characters where common Linux file systems allow 255 bytes, and
        // a folder that does not exist.
        const QStringList targets{
            locked + QStringLiteral("/不可.doc"),
            m_dir.filePath(QStringLiteral("フォルダ.doc")),
            m_dir.filePath(QString(300, QLatin1Char('n')) + QStringLiteral(".doc")),
            m_dir.filePath(QStringLiteral("ない/どこ.doc")),
        };
        const QStringList before = filesIn(m_dir.path());
        for (const QString &t : targets) {
            // The button must be on before the first target. From the second one on, the failure
            // before it has already switched it off, so the condition asks nothing more.
            QVERIFY(f.btnOverWrite->isEnabled() || t != targets.first());
            QVERIFY2(!f.wdfWordFileSave(t), qPrintable(t));
            QVERIFY(!f.btnOverWrite->isEnabled());
            QCOMPARE(f.wdfFileFullPath(), doc);
            QCOMPARE(f.wdfWordDoc()->FullName(), doc);
            QVERIFY(!f.wdfWordDoc()->Saved());
            QVERIFY(f.updatesEnabled());
        }
        QCOMPARE(filesIn(m_dir.path()), before);
        QVERIFY(filesIn(locked).isEmpty());
        // A failed save must not create the missing folder on its way.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("ない"))));

        // From the button: the failure message.
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        answer.fileDialog = [&](const SeenFileDialog &) { return targets.first(); };
        clickButton(f.btnFileSave);
        QVERIFY(waitUntil([&] { return !answer.seen.isEmpty(); }, 15000));
        QCOMPARE(answer.seen[0].text, MsgSaveFailed);
        QCOMPARE(answer.seen[0].title, QStringLiteral("情報"));
        QCOMPARE(answer.seen[0].icon, QMessageBox::NoIcon);
        QCOMPARE(answer.seen[0].buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(filesIn(locked).isEmpty());
        // Emptied so that the count after close() covers the closing question alone.
        answer.seen.clear();
        QVERIFY(f.close()); // the unsaved question, answered OK
        QCOMPARE(answer.seen.size(), 1);
    }

    void theEventsAroundASave()
    {
        QStringList events;
        // A sender other than the form itself adds a "?" to the event's name, so the later
        // comparisons of the list check the sender as well as the order.
        const auto watch = [&](TestForm &f) {
            f.setOnBeforeWordFileSave([&](QObject *s) { events << QStringLiteral("before") + (s == &f ? "" : "?"); });
            f.setOnAfterWordFileSave([&](QObject *s) { events << QStringLiteral("after") + (s == &f ? "" : "?"); });
        };
        {
            // No document: another path fires only the first event; the current
            // (empty) path saves nothing and reports success.
            TestForm f;
            watch(f);
            QVERIFY(f.showAndWait());
            QVERIFY(!f.wdfWordFileSave(m_dir.filePath(QStringLiteral("無.doc"))));
            QCOMPARE(events, QStringList{QStringLiteral("before")});
            QVERIFY(!f.btnOverWrite->isEnabled());
            events.clear();
            // With no document open the current path is empty, so an empty QString means a save to
            // the current path.
            QVERIFY(f.wdfWordFileSave(QString()));
            QCOMPARE(events, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
            // Nothing to overwrite without a document: the button stays off.
            QVERIFY(!f.btnOverWrite->isEnabled());
            QVERIFY(filesIn(m_dir.path()).filter(QStringLiteral("無")).isEmpty());
            QVERIFY(f.close());
        }
        const QString doc = copyOf(QStringLiteral("書類.doc"));
        TestForm f;
        watch(f);
        f.setWdfFileFullPath(doc);
        QVERIFY(f.showAndWait());
        struct Case {
            QString path;
            bool result;
        };
        // The order matters for the last checks: the second case moves the form to "書類.DOC" and
        // the failing third one must leave it there. Its upper-case extension counts as the wanted
        // one, so nothing is appended.
        const QList<Case> cases{
            {doc, true},
            // Another letter case is another file here.
            {m_dir.filePath(QStringLiteral("書類.DOC")), true},
            {m_dir.filePath(QStringLiteral("ない/書類.doc")), false},
        };
        for (const Case &c : cases) {
            events.clear();
            QCOMPARE(f.wdfWordFileSave(c.path), c.result);
            // With a document open the second event also follows a failed save, unlike the case
            // without a document above, so a handler cannot take it as a sign of success.
            QCOMPARE(events, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
            QCOMPARE(f.btnOverWrite->isEnabled(), c.result);
        }
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("書類.DOC"))));
        QCOMPARE(f.wdfFileFullPath(), m_dir.filePath(QStringLiteral("書類.DOC")));
        QVERIFY(f.close());
    }

    void aDocumentFromATemplateIsOverwritableOnceSaved()
    {
        const QString tmpl = copyOf(QStringLiteral("ひな形.DOT"));
        const QString saved = m_dir.filePath(QStringLiteral("ひな形から"));
        const QByteArray templateBytes = readAll(tmpl);
        TestForm f;
        f.setWdfFileFullPath(tmpl);
        QVERIFY(f.showAndWait());
        // An opened template cannot be overwritten. The save below gives the document a file of
        // its own, with .doc added to the bare name, and from then on the button works on that
        // file.
        QVERIFY(!f.btnOverWrite->isEnabled());
        QVERIFY(f.wdfWordFileSave(saved));
        QVERIFY(f.btnOverWrite->isEnabled());
        QCOMPARE(f.wdfFileFullPath(), saved + QStringLiteral(".doc"));
        QVERIFY(isWord97(f.wdfFileFullPath()));
        typeIntoEngine(f, QStringLiteral("zqxfromtemplate"));
        clickButton(f.btnOverWrite);
        QVERIFY(waitUntil([&] { return f.wdfWordDoc()->Saved(); }, 15000));
        // Neither the save nor the later overwrite may have touched the template, so its bytes are
        // compared whole.
        QCOMPARE(readAll(tmpl), templateBytes);
        QVERIFY(f.close());
        QVERIFY(textAsReloaded(saved + QStringLiteral(".doc"), m_dir.path()).contains("zqxfromtemplate"));
    }

    void theProgramsOwnDocumentsAreNeverWritten_data()
    {
        QTest::addColumn<bool>("bareName");
        QTest::newRow("by its bare name") << true;
        QTest::newRow("by its full path") << false;
    }
    void theProgramsOwnDocumentsAreNeverWritten()
    {
        QFETCH(bool, bareName);
        const QString folder = QCoreApplication::applicationDirPath();
        const QString name = QStringLiteral("_同梱.doc");
        const QString shipped = folder + QLatin1Char('/') + name;
        // A copy left by an interrupted run would make QFile::copy() fail.
        QFile::remove(shipped);
        QVERIFY(QFile::copy(testData(QStringLiteral("plain.doc")), shipped));
        const auto removeShipped = qScopeGuard([&] { QFile::remove(shipped); });
        const QByteArray bytes = readAll(shipped);
        // Listed after the shipped copy is in place, so the comparison at the end expects that
        // file and no other new one.
        const QStringList programFiles = filesIn(folder);

        TestForm f;
        f.setWdfFileFullPath(bareName ? name : shipped);
        QVERIFY(f.showAndWait());
        QVERIFY(f.FwdfFileOpened);
        QVERIFY(!f.btnOverWrite->isEnabled());
        typeIntoEngine(f, QStringLiteral("zqxshipped"));
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        answer.fileDialog = [](const SeenFileDialog &) { return ModalAnswerer::EscapeKey; };
        // Ctrl+S asks for a name, in the user's documents folder.
        key(QStringLiteral("ctrl+s"));
        QVERIFY(waitUntil([&] { return answer.seenFileDialogs.size() == 1; }, 10000));
        QCOMPARE(answer.seenFileDialogs[0].directory, m_documents);
        QCOMPARE(answer.seenFileDialogs[0].fileName, name);
        QVERIFY(answer.seen.isEmpty());
        // No way of writing reaches the program's folder.
        QVERIFY(!f.wdfWordFileSave(f.wdfFileFullPath()));
        QVERIFY(!f.wdfWordFileSave(shipped));
        QVERIFY(!f.wdfWordFileSave(folder + QStringLiteral("/_別名")));
        QVERIFY(!f.wdfWordFileExportPdf(folder + QStringLiteral("/_別名")));
        QVERIFY(!f.btnOverWrite->isEnabled());
        QVERIFY(!f.wdfWordDoc()->Saved());
        // Holds for both rows, so a bare name has been resolved to the file in the program's
        // folder.
        QCOMPARE(f.wdfFileFullPath(), shipped);
        QCOMPARE(readAll(shipped), bytes);
        QCOMPARE(filesIn(folder), programFiles);
        QVERIFY(f.close()); // the unsaved question, answered OK
        QCOMPARE(answer.seen.size(), 1);
        QCOMPARE(readAll(shipped), bytes);
    }

    void theSaveDialogExportsAPdfAndTheDocumentStaysAsItWas()
    {
        const QString doc = copyOf(QStringLiteral("書き出す.doc"));
        TestForm f;
        f.setWdfFileFullPath(doc);
        QVERIFY(f.showAndWait());
        typeIntoEngine(f, QStringLiteral("zqxexported"));
        const QString title = f.windowTitle();
        // The folder as it is now plus the one file the export may add. The name is appended at
        // the end, so both lists are sorted before they are compared.
        QStringList expected = filesIn(m_dir.path()) << QStringLiteral("書き出し.pdf");
        expected.sort();
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        answer.fileType = [](const SeenFileDialog &) { return PdfFilter; };
        answer.fileDialog = [](const SeenFileDialog &) { return QStringLiteral("書き出し"); };

        // The type chosen in the dialog gives a name without extension its own.
        clickButton(f.btnFileSave);
        const QString pdf = m_dir.filePath(QStringLiteral("書き出し.pdf"));
        QVERIFY(waitUntil([&] { return answer.seenFileDialogs.size() == 1 && QFile::exists(pdf); }, 30000));
        QVERIFY(answer.seen.isEmpty());
        QVERIFY(readAll(pdf).startsWith("%PDF-"));
        QVERIFY(run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})
                    .contains(QStringLiteral("zqxexported")));
        // An empty list means that fonts were found and all of them are embedded; a PDF without
        // fonts would give "no fonts" and fail here.
        QCOMPARE(fontsNotEmbedded(pdf), QStringList());
        // The document is still its own file, with its unsaved change.
        QCOMPARE(f.wdfFileFullPath(), doc);
        // An export is not a save: the path, the unsaved state, the button and the title must be
        // what they were before.
        QCOMPARE(f.wdfWordDoc()->FullName(), doc);
        QVERIFY(!f.wdfWordDoc()->Saved());
        QVERIFY(f.btnOverWrite->isEnabled());
        QCOMPARE(f.windowTitle(), title);
        QStringList now = filesIn(m_dir.path());
        now.sort();
        QCOMPARE(now, expected);

        // A folder that takes no file: the standard message, and no file at all.
        const QString locked = m_dir.filePath(QStringLiteral("鍵の書き出し"));
        QDir().mkpath(locked);
        const auto guard = readOnly(locked);
        // No type is chosen this time, so the PDF filter seen in the second dialog must be the one
        // the form kept from the first export.
        answer.fileType = nullptr;
        answer.fileDialog = [&](const SeenFileDialog &) { return locked + QStringLiteral("/不可"); };
        clickButton(f.btnFileSave);
        QVERIFY(waitUntil([&] { return !answer.seen.isEmpty(); }, 15000));
        QCOMPARE(answer.seenFileDialogs[1].selectedFilter, PdfFilter);
        QCOMPARE(answer.seen[0].text, MsgSaveFailed);
        QCOMPARE(answer.seen[0].title, QStringLiteral("情報"));
        QVERIFY(filesIn(locked).isEmpty());
        QVERIFY(!f.wdfWordFileExportPdf(m_dir.filePath(QStringLiteral("ない/不可.pdf"))));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("ない"))));
        QCOMPARE(f.wdfFileFullPath(), doc);
        QVERIFY(!f.wdfWordDoc()->Saved());
        answer.seen.clear();
        QVERIFY(f.close()); // the unsaved question, answered OK
        QCOMPARE(answer.seen.size(), 1);
    }

    void olderVersionsOfferOnlyDoc()
    {
        // Set before the form is made, so that its engine reports the old version from the start.
        // The dialog must then offer the .doc filter alone and give that suffix to the bare name.
        engine::TWordApplication::setReportedVersion(QStringLiteral("11.0"));
        TestForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("古い.doc")));
        QVERIFY(f.showAndWait());
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        answer.fileDialog = [](const SeenFileDialog &) { return QStringLiteral("古い2"); };
        clickButton(f.btnFileSave);
        QVERIFY(waitUntil([&] { return QFile::exists(m_dir.filePath(QStringLiteral("古い2.doc"))); }, 15000));
        QCOMPARE(answer.seenFileDialogs[0].filters, QStringList{DocFilter});
        QCOMPARE(answer.seenFileDialogs[0].defaultSuffix, QStringLiteral("doc"));
        // The name can exist before its contents are complete, so the signature is polled and not
        // checked once.
        QVERIFY(waitUntil([&] { return isWord97(m_dir.filePath(QStringLiteral("古い2.doc"))); }, 5000));
        QVERIFY(f.close());
    }
};

QTEST_MAIN(HostFormSave)
#include "tst_hostform_save.moc"

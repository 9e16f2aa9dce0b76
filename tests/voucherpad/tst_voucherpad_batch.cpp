// The ledger fill as a user runs it: voucherpad-batch on a spreadsheet's CSV,
// with no display, its files read back through the engine and compared with
// what the transfer form itself writes for the same values.
#include "Application.h"
#include "BatchForm.h"
#include "CupsJobs.h"
#include "EngineProcesses.h"
#include "LedgerCsv.h"
#include "ModalAnswerer.h"
#include "Unit1.h"
#include "VoucherPadUnit.h"
#include "XKeys.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordDocument.h"
#include "engine/model/WordDocuments.h"
#include "engine/model/WordShapes.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace testsupport;
using namespace voucherpad;

namespace {

// The boxes the form writes; box 3 is the template's own.
const QList<int> Boxes{1, 2, 4, 5, 6, 7, 8, 9};
const QString Template = QStringLiteral("帳票入力の例.doc");

// LEDGERS must be a string literal defined by the build, because it is joined to the slash at
// compile time.
QString ledger(const QString &name)
{
    return QStringLiteral(LEDGERS "/") + name;
}

// A status of -1 stands for a run that crashed or did not end in time. It matches none of the
// statuses 0, 1 and 2 the tests expect, so such a run fails the comparison.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// The test program has a display of its own for the forms. Both variables are taken out of the
// copy given to the command, so that neither X11 nor Wayland is offered to it; the test's own
// environment stays as it is.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Returns without waiting, and the caller keeps the QProcess. The tests that kill a run or its
// engine in the middle need this; the others go through runBatch.
void startBatch(QProcess &p, const QStringList &args)
{
    p.setProcessEnvironment(withoutDisplay());
    p.start(binDir() + QStringLiteral("/voucherpad-batch"), args);
}

Outcome runBatch(const QStringList &args, int ms = 300000)
{
    QProcess p;
    startBatch(p, args);
    Outcome o;
    if (!p.waitForFinished(ms)) {
        // The killed process is waited for before the QProcess goes out of scope. Its output is
        // not read: the outcome keeps status -1 and says in err that the time ran out.
        p.kill();
        p.waitForFinished();
        o.err = QStringLiteral("(did not end in time)");
        return o;
    }
    // The exit code means something only after a normal exit, so a crash is turned into -1 here.
    o.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

// Hidden files are listed whatever the caller asks for, so a leftover temporary file shows up in
// the counts. Sorting by name puts the files in row order, as their names carry a three-digit row
// number, and lets tests index them and compare two folders directly.
QStringList filesIn(const QString &folder, const QStringList &filters = {}, QDir::Filters f = QDir::Files)
{
    return QDir(folder).entryList(filters, f | QDir::Hidden, QDir::Name);
}

pid_t parentOf(pid_t pid)
{
    QFile st(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!st.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks.
    const QByteArray stat = st.readAll();
    // For "42 (a b) S 7 1" the part after the last bracket and its blank is "S 7 1", so item 1 is
    // the parent, 7. The last bracket is searched for because the name itself may contain one.
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return rest.size() > 1 ? pid_t(rest[1].toInt()) : 0;
}

// The engines a run's workers started (other programs' engines not counted).
QList<pid_t> enginesOfRun(pid_t run)
{
    // Walks two levels down: the children of the run are its workers, and enginePids is asked for
    // each of them. Entries of /proc that are no process have names that convert to 0 and drop
    // out, as does a process that ended meanwhile, whose parent reads as 0.
    QList<pid_t> out;
    for (const QString &e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const pid_t pid = pid_t(e.toInt());
        if (pid > 0 && parentOf(pid) == run)
            out += enginePids(pid);
    }
    return out;
}

// Engines whose program has ended: what a killed run would leave behind.
QList<pid_t> strayEngines()
{
    // The number after "/engine-" in an engine's command line is taken as the process id of the
    // program that started it: "/engine-123-" gives 123. An engine whose command line holds no
    // such part is not counted.
    static const QRegularExpression owner(QStringLiteral("/engine-(\\d+)-"));
    QList<pid_t> out;
    for (pid_t e : enginePidsOfUser(::getuid())) {
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(e));
        if (!cmd.open(QIODevice::ReadOnly))
            continue;
        const auto m = owner.match(QString::fromUtf8(cmd.readAll()));
        if (m.hasMatch() && !processAlive(pid_t(m.captured(1).toInt())))
            out << e;
    }
    return out;
}

// Each box's text in a written file, read through an engine of the test's own.
class Reader {
public:
    // One engine serves all the files a Reader opens and is quit when the Reader goes out of
    // scope, so a test that returns early on a failed check still ends it.
    Reader() { m_app.Connect({}, {}, true); }
    ~Reader() { m_app.Quit(); }
    QMap<int, QString> boxes(const QString &file)
    {
        QMap<int, QString> out;
        engine::Word::Document doc = m_app.Documents().Open(file);
        for (int b : Boxes) {
            QString text = doc.Shapes().Item(b).TextFrame().TextRange().Text();
            // A text range ends with a closing paragraph mark in Word's object model. It is
            // dropped so that the rest can be compared with the form's and the ledger's plain
            // texts.
            text.chop(1);
            out[b] = text;
        }
        doc.Close();
        return out;
    }

private:
    engine::TWordApplication m_app;
};

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one temporary folder.
// Later tests use what earlier ones left there: the launcher and share tests compare with the
// "utf8" folder of the first test, and the launcher test reads the bad.csv of the second. Moving a
// test, or running one of these alone, takes its input away.
class VoucherPadBatch : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Gives only a path below the shared temporary folder and creates nothing there.
    QString folder(const QString &name) { return m_dir.filePath(name); }

private slots:
    // A check that fails here makes Qt Test skip all the tests, which could do nothing without the
    // command.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(binDir() + QStringLiteral("/voucherpad-batch")));
        // Where an installed launcher finds it when it is not beside it.
        qputenv("PATH", (binDir() + QLatin1Char(':')).toUtf8() + qgetenv("PATH"));
    }

    // Both encodings of the same twelve rows give the same twelve files, and
    // each holds what the form writes when its fields hold the row.
    void theLedgerGivesWhatTheFormWrites()
    {
        const Outcome utf8 = runBatch({ledger(QStringLiteral("transfers12-utf8bom.csv")), QStringLiteral("--out"),
            folder(QStringLiteral("utf8")), QStringLiteral("-j"), QStringLiteral("2")});
        QVERIFY2(utf8.status == 0, qPrintable(utf8.err));
        const Outcome cp932 = runBatch({ledger(QStringLiteral("transfers12-cp932.csv")), QStringLiteral("--out"),
            folder(QStringLiteral("cp932")), QStringLiteral("-j"), QStringLiteral("1")});
        QVERIFY2(cp932.status == 0, qPrintable(cp932.err));
        const QStringList files = filesIn(folder(QStringLiteral("utf8")));
        QCOMPARE(files.size(), 12);
        QCOMPARE(filesIn(folder(QStringLiteral("cp932"))), files);
        // Index 9 is row 10. Its name begins with 髙, a character that code page 932 has as an
        // extension and the basic JIS set lacks, so it shows that the encoding was read as that
        // code page. The comparison above makes this hold for both ledgers.
        QVERIFY2(files[9].endsWith(QStringLiteral("_010_髙橋商店.doc")), qPrintable(files[9]));

        QFile csv(ledger(QStringLiteral("transfers12-cp932.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The expected values come from the program's own ledger reader, so this test compares
        // what is done with the values, while the other tests check the reading of the CSV.
        const Ledger rows = readLedger(csv.readAll());
        QCOMPARE(rows.rows.size(), 12);

        // The form on the template, its fields given each row in turn.
        wordhost::TApplication::LoadJapaneseTexts(qApp);
        // Answers any message box with OK while the form is in use. It is declared before the
        // launcher and the form and so outlives both, including a box that comes up as they close.
        ModalAnswerer discard([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        TForm1 launcher;
        launcher.show();
        // The launcher is the form's parent, and both live on the stack. The form must be declared
        // second: it is then destroyed first and leaves its parent's list, instead of being
        // deleted by the parent as well.
        TqvWordFormEx2 form(&launcher);
        form.setWdfFileFullPath(Template);
        form.show();
        // No field has been set by the test yet, so this text in box 7 is the sign that the
        // document is open and its boxes can be read. The long limit leaves room for the engine to
        // start.
        QVERIFY(waitUntil([&] { return form.wdfGetTextBoxText(7) == QStringLiteral("03-1234-5678"); }, 90000));
        Reader reader;
        for (int i = 0; i < 12; ++i) {
            for (int f = 0; f < FieldCount; ++f)
                form.findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(f + 1))->setText(rows.rows[i].values[f]);
            // The fields were set from code, one after the other. The flush comes before the boxes
            // are read so that they hold this row's values and not those of the row before.
            form.wdfFlushTextBoxes();
            QMap<int, QString> typed;
            for (int b : Boxes)
                typed[b] = form.wdfGetTextBoxText(b);
            for (const QString &sub : {QStringLiteral("utf8"), QStringLiteral("cp932")}) {
                // The file at index i belongs to row i because the list is sorted by the row
                // number in the names; this row was just put into the form.
                const QMap<int, QString> written = reader.boxes(QDir(folder(sub)).filePath(files[i]));
                for (int b : Boxes)
                    QVERIFY2(written[b] == typed[b],
                        qPrintable(QStringLiteral("%1 box %2: %3 (the form: %4)")
                                       .arg(files[i])
                                       .arg(b)
                                       .arg(written[b], typed[b])));
            }
        }
        // The document counts as unchanged from here on, so closing the form has nothing to ask
        // about saving.
        form.wdfWordDoc()->setSaved(true);
        form.close();
    }

    void theOtherRowsAreWrittenPastBadOnes()
    {
        const QString csv = m_dir.filePath(QStringLiteral("bad.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("金額,加入者名,郵便番号,住所1,住所2,団体名,氏名,電話番号,備考\r\n"
                               "100,甲商店,100-0001,,,,,,\r\n"
                               "1a0,乙商店,,,,,,,\r\n"
                               "200,丙商店,,,\r\n"
                               "\r\n"
                               "300,\"丁,商店\",,,,,,,\r\n")
                    .toUtf8());
        // Closing writes out what is still buffered, so the command started next reads the whole
        // file.
        f.close();
        const Outcome o = runBatch({csv, QStringLiteral("--out"), folder(QStringLiteral("bad")),
            QStringLiteral("--format"), QStringLiteral("docx"), QStringLiteral("-j"), QStringLiteral("1")});
        // Status 1 means that the run went through but some rows were refused. Wrong use of the
        // command gives 2, as the table of wrong uses shows.
        QCOMPARE(o.status, 1);
        QVERIFY2(o.err.contains(QStringLiteral("3行目「金額」：「a」は金額に入れられません")), qPrintable(o.err));
        QVERIFY2(o.err.contains(QStringLiteral("4行目：列が足りません")), qPrintable(o.err));
        QVERIFY2(o.err.contains(QStringLiteral("1行目「備考」")), qPrintable(o.err));
        const QStringList files = filesIn(folder(QStringLiteral("bad")));
        QCOMPARE(files.size(), 2);
        QVERIFY2(files[0].endsWith(QStringLiteral("_001_甲商店.docx")), qPrintable(files.join(u',')));
        // The number is 004, not 002: the two refused rows keep their numbers and the blank line
        // takes none. Mending a bad row therefore does not rename the files of the others.
        QVERIFY2(files[1].endsWith(QStringLiteral("_004_丁,商店.docx")), qPrintable(files.join(u',')));
        Reader reader;
        QCOMPARE(reader.boxes(QDir(folder(QStringLiteral("bad"))).filePath(files[1]))[4], QStringLiteral("丁,商店"));
    }

    // The launcher's 一括作成 writes the same files as the command, and lists
    // the rows it refused below its summary.
    void theLaunchersButtonWritesTheSameFiles()
    {
        TForm1 launcher;
        launcher.show();
        QVERIFY(QTest::qWaitForWindowExposed(&launcher));
        QVERIFY(clickOn(launcher.Button2));
        // The typing that follows goes to whichever window has the focus, so it is not enough that
        // the form exists: it must be the active window.
        QVERIFY(waitUntil([&] { return launcher.BatchForm && launcher.BatchForm->isActiveWindow(); }, 10000));
        TBatchForm *d = launcher.BatchForm;
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // Listens before the start button is pressed, so that even a run that ends at once is
        // recorded. The signal's first argument tells whether every row was written.
        QSignalSpy ended(d, &TBatchForm::runEnded);
        // Types a path as a user would, first clearing what an earlier run left in the field. It
        // returns a bool instead of using QVERIFY, which would leave only the lambda and let the
        // test go on; the callers check the result.
        const auto fill = [&](QLineEdit *edit, const QString &text) {
            if (!clickOn(edit) || !pressKeysHere({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}))
                return false;
            typeText(text, 10);
            return waitUntil([&] { return edit->text() == text; }, 20000);
        };
        QVERIFY(fill(d->EditLedger, ledger(QStringLiteral("transfers12-utf8bom.csv"))));
        QVERIFY(fill(d->EditFolder, folder(QStringLiteral("gui"))));
        QVERIFY(clickOn(d->btnStart));
        QVERIFY(waitUntil([&] { return !ended.isEmpty(); }, 300000));
        QVERIFY2(ended.at(0).at(0).toBool(), qPrintable(d->Status->text() + d->Outcome->toPlainText()));
        QVERIFY2(d->Status->text().startsWith(QStringLiteral("12 行を書きました")), qPrintable(d->Status->text()));
        const QStringList files = filesIn(folder(QStringLiteral("gui")));
        QCOMPARE(files, filesIn(folder(QStringLiteral("utf8"))));
        Reader reader;
        for (const QString &file : files)
            QCOMPARE(reader.boxes(QDir(folder(QStringLiteral("gui"))).filePath(file)),
                reader.boxes(QDir(folder(QStringLiteral("utf8"))).filePath(file)));

        QVERIFY(fill(d->EditLedger, m_dir.filePath(QStringLiteral("bad.csv"))));
        QVERIFY(fill(d->EditFolder, folder(QStringLiteral("gui-bad"))));
        QVERIFY(clickOn(d->btnStart));
        // The spy keeps the first run's signal, so the second run has ended when there are two,
        // and its result is at index 1.
        QVERIFY(waitUntil([&] { return ended.size() == 2; }, 300000));
        QVERIFY(!ended.at(1).at(0).toBool());
        const QString listed = d->Outcome->toPlainText();
        QVERIFY2(listed.contains(QStringLiteral("3行目「金額」：「a」は金額に入れられません")), qPrintable(listed));
        QVERIFY2(listed.contains(QStringLiteral("4行目：列が足りません")), qPrintable(listed));
        QCOMPARE(filesIn(folder(QStringLiteral("gui-bad"))).size(), 2);
        QVERIFY(clickOn(d->btnClose));
        // The launcher's pointer becoming null shows that the form is really gone and not merely
        // hidden.
        QVERIFY(waitUntil([&] { return !launcher.BatchForm; }, 5000));
    }

    // Each row gives the arguments, the exit status and a piece of the text that must appear. Help
    // and version end with 0, everything refused before any work with 2.
    void wrongUseIsToldPlainly_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        const QString csv = ledger(QStringLiteral("transfers12-utf8bom.csv"));
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("--shard");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("voucherpad-batch 0.");
        QTest::newRow("no CSV") << QStringList{} << 2 << QStringLiteral("CSV ファイルを一つ");
        QTest::newRow("no such CSV") << QStringList{QStringLiteral("/nonexistent.csv")} << 2
                                     << QStringLiteral("読めません");
        QTest::newRow("a format") << QStringList{csv, QStringLiteral("--format"), QStringLiteral("odt")} << 2
                                  << QStringLiteral("形式「odt」");
        // Share 4 of 3 does not exist: K may not be larger than N.
        QTest::newRow("a shard") << QStringList{csv, QStringLiteral("--shard"), QStringLiteral("4/3")} << 2
                                 << QStringLiteral("--shard は K/N");
        QTest::newRow("combined and a share") << QStringList{csv, QStringLiteral("--combined"), QStringLiteral("a.pdf"),
            QStringLiteral("--shard"), QStringLiteral("1/2")}
                                              << 2 << QStringLiteral("--combined");
        QTest::newRow("print and a folder") << QStringList{csv, QStringLiteral("--print"), QStringLiteral("PDF"),
            QStringLiteral("--out"), QStringLiteral("x")}
                                            << 2 << QStringLiteral("--print");
        QTest::newRow("copies without print")
            << QStringList{csv, QStringLiteral("--copies"), QStringLiteral("2")} << 2 << QStringLiteral("--copies");
        // Zero lies just below the accepted range of 1 to 9999, which the message must name.
        QTest::newRow("no copies") << QStringList{csv, QStringLiteral("--print"), QStringLiteral("PDF"),
            QStringLiteral("--copies"), QStringLiteral("0")}
                                   << 2 << QStringLiteral("1 から 9999");
        QTest::newRow("an encoding") << QStringList{csv, QStringLiteral("--encoding"), QStringLiteral("latin9")} << 2
                                     << QStringLiteral("文字コード「latin9」");
    }
    void wrongUseIsToldPlainly()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, said);
        // Nothing is to be written in these cases, so half a minute is enough instead of the usual
        // five. Both output streams are searched together, as the check does not care which one
        // carries the text.
        const Outcome o = runBatch(args, 30000);
        QCOMPARE(o.status, status);
        QVERIFY2((o.out + o.err).contains(said), qPrintable(o.out + o.err));
    }

    // All rows in one PDF, a page each in the ledger's order. A ledger with a
    // bad row gives none; once mended, the rows written before are used.
    void oneCombinedPdf()
    {
        const QString csv = m_dir.filePath(QStringLiteral("combined.csv"));
        // Writes the ledger anew with the given amount in its second row. The file is closed when
        // the lambda returns, so the run that follows finds it complete.
        const auto writeLedger = [&](const QString &amount) {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QStringLiteral("金額,加入者名,郵便番号,住所１,住所２,団体名,氏名,電話番号\r\n"
                                   "100,第一商店,,,,,,\r\n%1,第二商店,,,,,,\r\n300,第三商店,,,,,,\r\n")
                        .arg(amount)
                        .toUtf8());
        };
        const QString pdf = folder(QStringLiteral("全部.pdf"));
        // The rows' own PDFs are kept in a hidden folder beside the target, named after it, until
        // the whole can be put together.
        const QString parts = folder(QStringLiteral(".全部.pdf.parts"));
        writeLedger(QStringLiteral("2x0"));
        const Outcome bad
            = runBatch({csv, QStringLiteral("--combined"), pdf, QStringLiteral("-j"), QStringLiteral("2")});
        QCOMPARE(bad.status, 1);
        QVERIFY2(bad.err.contains(QStringLiteral("まだ作りません")), qPrintable(bad.err));
        QVERIFY(!QFile::exists(pdf));
        // Rows 1 and 3 are there, while the amount 2x0 kept row 2 from being written.
        QCOMPARE(filesIn(parts, {QStringLiteral("*.pdf")}).size(), 2);

        writeLedger(QStringLiteral("200"));
        const Outcome good
            = runBatch({csv, QStringLiteral("--combined"), pdf, QStringLiteral("-j"), QStringLiteral("2")});
        QVERIFY2(good.status == 0, qPrintable(good.err));
        // Only the mended row is written now; the two rows of the first run are taken from the
        // parts folder, which must be gone once the PDF is made.
        QVERIFY2(good.out.contains(QStringLiteral("前から書いてあった 2 行")), qPrintable(good.out));
        QVERIFY(!QFileInfo::exists(parts));
        const QStringList names{QStringLiteral("第一商店"), QStringLiteral("第二商店"), QStringLiteral("第三商店")};
        // The loop goes one page past the three rows to prove that there is no fourth: there
        // pdftotext must fail or print nothing. The same number as first and last page limits each
        // call to one page.
        for (int page = 1; page <= 4; ++page) {
            QProcess text;
            text.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(30000));
            const QString shown = QString::fromUtf8(text.readAllStandardOutput());
            // Three pages, each with its own row's subscriber only.
            if (page == 4) {
                QVERIFY(text.exitCode() != 0 || shown.trimmed().isEmpty());
                continue;
            }
            for (int row = 0; row < 3; ++row)
                QVERIFY2(shown.contains(names[row]) == (row == page - 1), qPrintable(shown));
        }
    }

    // Each row printed on the queue, in the ledger's order, as many times as
    // asked; the values only unless the drawing is asked for, as in the form.
    // A queue the engine does not know is said once, and nothing is printed.
    void rowsArePrintedOnAQueue()
    {
        if (cupsjobs::printingSkipped())
            QSKIP("WORDHOST_SKIP_PRINTING=1: printing is not tested");
        QVERIFY2(
            cupsjobs::queuesReady(), "the print queues PDF and PDF2 are missing: scripts/printing.sh sets them up");
        const QString csv = m_dir.filePath(QStringLiteral("print.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("金額,加入者名,郵便番号,住所１,住所２,団体名,氏名,電話番号\r\n"
                               "100,青葉印刷一,,,,,,\r\n200,青葉印刷二,,,,,,\r\n")
                    .toUtf8());
        f.close();
        const QStringList names{QStringLiteral("青葉印刷一"), QStringLiteral("青葉印刷二")};
        const QString queue = cupsjobs::FirstQueue;

        // Marks where the queue stands, so that jobs printed earlier are not taken for this run's.
        int before = cupsjobs::lastJobId();
        const Outcome values
            = runBatch({csv, QStringLiteral("--print"), queue, QStringLiteral("--copies"), QStringLiteral("2")});
        QVERIFY2(values.status == 0, qPrintable(values.err));
        QList<int> jobs = cupsjobs::jobsBeforeSentinel(before);
        // Two rows with two copies each make two jobs that carry a copy count of 2, not four jobs.
        QCOMPARE(jobs.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const cupsjobs::Job j = cupsjobs::job(jobs[i]);
            QCOMPARE(j.queue, queue);
            QCOMPARE(j.copies, 2);
            // Extracted text may have blanks and line breaks between the characters, so all white
            // space is removed before the names are looked for.
            const QString text = cupsjobs::documentText(jobs[i]).remove(QRegularExpression(QStringLiteral("\\s")));
            QVERIFY2(text.contains(names[i]) && !text.contains(names[1 - i]), qPrintable(text));
            // 払込取扱票 is part of the form's drawing, not of a row's values. It must be missing here
            // and present in the next run, which asks for the drawing.
            QVERIFY2(!text.contains(QStringLiteral("払込取扱票")), qPrintable(text));
        }

        before = cupsjobs::lastJobId();
        // The second of two shares of a two-row ledger is its second row alone, hence one job
        // holding names[1].
        const Outcome drawing = runBatch({csv, QStringLiteral("--print"), queue, QStringLiteral("--drawing"),
            QStringLiteral("--shard"), QStringLiteral("2/2")});
        QVERIFY2(drawing.status == 0, qPrintable(drawing.err));
        jobs = cupsjobs::jobsBeforeSentinel(before);
        QCOMPARE(jobs.size(), 1);
        const QString text = cupsjobs::documentText(jobs[0]).remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(text.contains(names[1]) && text.contains(QStringLiteral("払込取扱票")), qPrintable(text));

        before = cupsjobs::lastJobId();
        const Outcome unknown = runBatch({csv, QStringLiteral("--print"), QStringLiteral("NoSuchQueue")}, 120000);
        QCOMPARE(unknown.status, 1);
        // The ledger has two rows, but the message must come once and not once for each row.
        QCOMPARE(unknown.err.count(QStringLiteral("プリンタ「NoSuchQueue」が見つかりません")), 1);
        QCOMPARE(cupsjobs::jobsBeforeSentinel(before), QList<int>());
    }

    // Three shares written apart make exactly the files of one run.
    void sharesTogetherMakeOneRun()
    {
        const QString csv = ledger(QStringLiteral("transfers12-utf8bom.csv"));
        QStringList all;
        for (int k = 1; k <= 3; ++k) {
            const Outcome o = runBatch({csv, QStringLiteral("--out"), folder(QStringLiteral("shards")),
                QStringLiteral("--shard"), QStringLiteral("%1/3").arg(k), QStringLiteral("-j"), QStringLiteral("1")});
            QVERIFY2(o.status == 0, qPrintable(o.err));
            // Twelve rows in three shares make four each, so the common folder grows to 4, 8 and
            // then 12 files. A row written by two shares, or by none, would break the count or the
            // comparison of names below.
            QCOMPARE(filesIn(folder(QStringLiteral("shards"))).size(), 4 * k);
        }
        QCOMPARE(filesIn(folder(QStringLiteral("shards"))), filesIn(folder(QStringLiteral("utf8"))));
    }

    // A run killed in the middle and run again writes every row once, whole,
    // and leaves neither a temporary file nor an engine.
    void aKilledRunGoesOnWhereItStopped()
    {
        const QString csv = m_dir.filePath(QStringLiteral("forty.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("金額,加入者名,郵便番号,住所１,住所２,団体名,氏名,電話番号\r\n").toUtf8());
        // Both places marked %1 take the amount, and %2 is the row number padded to four digits:
        // row 7 becomes 700, 会社700 and 100-0007. Every row thus has a name and a postal code of
        // its own.
        for (int i = 1; i <= 40; ++i)
            f.write(QStringLiteral("%1,会社%1,100-%2,東京都,,,,03-0000-%2\r\n")
                        .arg(i * 100)
                        .arg(i, 4, 10, QLatin1Char('0'))
                        .toUtf8());
        f.close();
        const QString out = folder(QStringLiteral("forty"));
        QProcess p;
        startBatch(p, {csv, QStringLiteral("--out"), out, QStringLiteral("-j"), QStringLiteral("2")});
        // Six finished files show that the run is well under way, with most of the forty rows
        // still to come. SIGKILL cannot be caught, so the program gets no chance to tidy up.
        QVERIFY(waitUntil([&] { return filesIn(out, {QStringLiteral("*.doc")}).size() >= 6; }, 120000));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));
        // If all forty were already there, the kill would have come too late and the second run
        // would prove nothing.
        QVERIFY(filesIn(out, {QStringLiteral("*.doc")}).size() < 40);
        // The workers and their engines end with the program.
        QVERIFY(waitUntil([&] { return strayEngines().isEmpty(); }, 20000));

        // The same arguments again: the command must find by itself what is already written and do
        // the rest.
        const Outcome again = runBatch({csv, QStringLiteral("--out"), out, QStringLiteral("-j"), QStringLiteral("2")});
        QVERIFY2(again.status == 0, qPrintable(again.err));
        // Nothing else is left in the folder, hidden or not.
        const QStringList files = filesIn(out, {}, QDir::AllEntries | QDir::NoDotAndDotDot);
        // Folders and hidden entries count here too, so exactly forty means that no temporary file
        // of the killed run is left. On failure the message names the entries with .voucherpad in
        // their names.
        QVERIFY2(files.size() == 40, qPrintable(files.filter(QStringLiteral(".voucherpad")).join(u' ')));
        for (const QString &name : files) {
            QFile doc(QDir(out).filePath(name));
            QVERIFY(doc.open(QIODevice::ReadOnly));
            // A whole Word 97 file: its compound-file header, and more than it.
            QVERIFY2(doc.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) && doc.size() > 4096,
                qPrintable(name));
        }
        QVERIFY(waitUntil([&] { return strayEngines().isEmpty(); }, 20000));
    }

    // An engine killed in the middle of a run is replaced; every row is written.
    void aKilledEngineIsReplaced()
    {
        const QString out = folder(QStringLiteral("engine"));
        QProcess p;
        startBatch(p,
            {ledger(QStringLiteral("transfers12-utf8bom.csv")), QStringLiteral("--out"), out, QStringLiteral("-j"),
                QStringLiteral("1")});
        // Two files written show that the engine is at work, with ten rows still to go when it is
        // killed.
        QVERIFY(waitUntil([&] { return filesIn(out).size() >= 2; }, 120000));
        const QList<pid_t> engines = enginesOfRun(pid_t(p.processId()));
        // One worker has one engine. The check also guards the index below, as the list would be
        // empty if the run had already ended.
        QCOMPARE(engines.size(), 1);
        // A result of 0 confirms that the signal reached a process that was still there.
        QCOMPARE(::kill(engines[0], SIGKILL), 0);
        QVERIFY(p.waitForFinished(180000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // All twelve rows are written, including the one the engine was killed on, and with hidden
        // entries counted nothing else may remain in the folder.
        QCOMPARE(filesIn(out, {}, QDir::AllEntries | QDir::NoDotAndDotDot).size(), 12);
    }
};

// The class is declared in this source file, so its moc output has to be included below for the
// slots and the meta-object to be compiled in.
QTEST_MAIN(VoucherPadBatch)
#include "tst_voucherpad_batch.moc"

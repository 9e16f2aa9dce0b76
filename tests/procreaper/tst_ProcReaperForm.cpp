// The form, driven like a user would: real processes, real dialogs.
#include "ChildProcesses.h"
#include "FakeProcRoot.h"
#include "ModalAnswerer.h"
#include "XKeys.h"

#include "Unit1.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <csignal>

using namespace procreaper;

namespace {

// The two wide spaces at the end belong to the expected text, because the comparison is exact.
const QString WordQuestion = QStringLiteral("ワードが起動中かプロセスが残っています．終了しますか．　　");
const QString Ok = QStringLiteral("OK");
const QString Cancel = QStringLiteral("キャンセル");
const QString Escape = ModalAnswerer::EscapeKey;

// One line of the list as text, so a comparison also covers how the number is formatted. The
// defaulted equality lets QCOMPARE check whole lists at once.
struct Row {
    QString caption;
    QString pid;
    bool operator==(const Row &) const = default;
};

// Reads the items from top to bottom, so comparing the result checks the order of the rows as well
// as their content.
QList<Row> rowsOf(const TForm1 &form)
{
    QList<Row> rows;
    for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = form.ListView1->topLevelItem(i);
        rows << Row{item->text(0), item->text(1)};
    }
    return rows;
}

QStringList captionsOf(const TForm1 &form)
{
    QStringList captions;
    for (const Row &row : rowsOf(form))
        captions << row.caption;
    return captions;
}

// A failing QCOMPARE returns from this helper only. The test is marked as failed, but its caller
// carries on with the next statement.
void expectWordQuestion(const SeenDialog &dialog)
{
    QCOMPARE(dialog.title, QStringLiteral("情報"));
    QCOMPARE(dialog.text, WordQuestion);
    QCOMPARE(dialog.icon, QMessageBox::Information);
    QStringList buttons = dialog.buttons;
    // Dialogs may arrange their buttons differently from one platform style to the next, so the
    // texts are compared in sorted order, where "OK" comes before the Japanese text.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{Ok, Cancel}));
}

// Only the given children are seen; records the order the walk finds them in.
ProcessFilter onlyChildren(const ChildProcesses &children, QList<pid_t> *scanOrder = nullptr)
{
    // The filter keeps a reference to children and a bare pointer to scanOrder, so both must
    // outlive the last scan that uses it.
    return [&children, scanOrder](const ProcessRecord &record) {
        if (!children.owns(record.id.pid))
            return false;
        if (scanOrder)
            scanOrder->append(record.id.pid);
        return true;
    };
}

// A window manager announces itself through this property of the root window, and xprop prints a
// window id only if it is set. If xprop cannot be started the output is empty and the answer is
// false.
bool windowManagerRunning()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
    xprop.waitForFinished();
    return xprop.readAllStandardOutput().contains("window id");
}

} // namespace

// Qt Test calls initTestCase first and runs each _data slot before the test it feeds. Process-wide
// settings belong in initTestCase; forms, fake roots and children are local to a test, so none
// depends on what an earlier one left behind.
class ProcReaperFormTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formLayout();
    void listsEveryProcessSortedAndRebuilds();
    void orderRestoredWhenTextChanges();
    void asksForEachWordProcessInScanOrder_data();
    void asksForEachWordProcessInScanOrder();
    void processChangedWhileAskingStaysListed_data();
    void processChangedWhileAskingStaysListed();
    void noGetHandleKeepsList_data();
    void noGetHandleKeepsList();
    void button2EndsProgram();
};

void ProcReaperFormTest::initTestCase()
{
    // A fixed locale makes the expected order definite: letter case only
    // decides between otherwise equal names, lower case first.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Without this the application name would be that of the test executable; noGetHandleKeepsList
    // expects this text as a dialog title.
    QCoreApplication::setApplicationName(QStringLiteral("ProcReaper"));

    // The window manager of a fresh X server may still be starting; a window
    // shown before it takes over is never reported exposed.
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 15000);
}

void ProcReaperFormTest::formLayout()
{
    TForm1 form;
    form.show();
    // The position is only meaningful once the window manager has placed the window, so the form
    // must be exposed before its geometry is compared with the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("ワードの強制終了プログラム"));
    QCOMPARE(form.size(), QSize(393, 230));
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // family() returns the requested name, not the font actually found, so this holds on machines
    // without that font.
    QCOMPARE(form.font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(form.font().pixelSize(), 12);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint offCentre = form.geometry().center() - screen.center();
    // The window manager's frame may shift the client area a little.
    QVERIFY2(qAbs(offCentre.x()) <= 30 && qAbs(offCentre.y()) <= 30, "form is not centred");

    // A missing icon gives a null image and already fails the size check. The colour count then
    // rules out a blank or two-coloured picture, and also one with more than 16 colours, as smooth
    // scaling tends to produce.
    const QImage icon = form.windowIcon().pixmap(QSize(16, 16)).toImage();
    QCOMPARE(icon.size(), QSize(16, 16));
    QSet<QRgb> colours;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            colours.insert(icon.pixel(x, y));
    QVERIFY(colours.size() > 2 && colours.size() <= 16);

    // Geometries are relative to the parent. The panels fill the form, 118 + 275 = 393 wide, and
    // the list leaves 5 pixels on each side of its panel: 5 + 265 + 5 = 275 and 5 + 220 + 5 = 230.
    QCOMPARE(form.Panel1->geometry(), QRect(0, 0, 118, 230));
    QCOMPARE(form.Panel1->frameShape(), QFrame::NoFrame);
    QCOMPARE(form.Button1->parentWidget(), form.Panel1);
    QCOMPARE(form.Button1->text(), QStringLiteral("チェック開始"));
    QCOMPARE(form.Button1->geometry(), QRect(21, 16, 85, 27));
    QCOMPARE(form.Button2->parentWidget(), form.Panel1);
    QCOMPARE(form.Button2->text(), QStringLiteral("終了"));
    QCOMPARE(form.Button2->geometry(), QRect(20, 45, 85, 27));
    QCOMPARE(form.Panel2->geometry(), QRect(118, 0, 275, 230));
    QCOMPARE(form.Panel2->frameShape(), QFrame::NoFrame);
    QCOMPARE(form.ListView1->parentWidget(), form.Panel2);
    QCOMPARE(form.ListView1->geometry(), QRect(5, 5, 265, 220));

    QTreeWidget *list = form.ListView1;
    QVERIFY(!list->rootIsDecorated());
    QCOMPARE(list->columnCount(), 2);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("アプリケーション"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("プロセスID"));
    QCOMPARE(list->columnWidth(0), 170);
    QCOMPARE(list->columnWidth(1), 70);
    QVERIFY(list->headerItem()->textAlignment(1) & Qt::AlignRight);
}

// Clicks twice with a changed process folder in between, and compares the complete list each time.
void ProcReaperFormTest::listsEveryProcessSortedAndRebuilds()
{
    FakeProcRoot root;
    // The entries are added out of order and cover names differing only in case, a name without a
    // folder, and paths with backslashes or just a drive letter.
    root.addProcess(100, "/usr/bin/zeta");
    root.addProcess(101, "/usr/bin/Zeta");
    root.addProcess(102, "/usr/bin/alpha");
    root.addProcess(103, "/usr/bin/Alpha");
    root.addProcess(104, "beta");
    root.addProcess(105, "C:\\Tools\\notepad.exe");
    root.addProcess(106, "D:report.exe");
    // With an empty command line only the comm is left to name the process. The seven digits would
    // show up any digit grouping, since the English locale would write 1,234,567.
    root.addProcess(1234567, "", "kthreadd");

    TForm1 form;
    form.setProcRoot(root.path());
    // No dialog is expected here. If one opened it would be recorded in seen, which is checked at
    // the end.
    ModalAnswerer answerer([](int, const SeenDialog &) { return Escape; });

    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Read straight away, before the event loop has had a turn.
    const QList<Row> expected{{"alpha", "102"},       {"Alpha", "103"},      {"beta", "104"},
                              {"kthreadd", "1234567"}, {"notepad.exe", "105"}, {"report.exe", "106"},
                              {"zeta", "100"},        {"Zeta", "101"}};
    QCOMPARE(rowsOf(form), expected);
    for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
        QVERIFY(form.ListView1->topLevelItem(i)->textAlignment(1) & Qt::AlignRight);
    // Lets pending events run, so a late update or second sort that disturbs the rows would be
    // noticed.
    QTest::qWait(50);
    QCOMPARE(rowsOf(form), expected);

    // The second pass starts from an empty list.
    root.removeProcess(100);
    root.addProcess(200, "/bin/gamma");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    const QList<Row> rebuilt{{"alpha", "102"},       {"Alpha", "103"},      {"beta", "104"},
                             {"gamma", "200"},       {"kthreadd", "1234567"}, {"notepad.exe", "105"},
                             {"report.exe", "106"},  {"Zeta", "101"}};
    QCOMPARE(rowsOf(form), rebuilt);

    QVERIFY(answerer.seen.isEmpty());
    QCOMPARE(answerer.strangers, 0);
}

void ProcReaperFormTest::orderRestoredWhenTextChanges()
{
    FakeProcRoot root;
    root.addProcess(1, "/bin/alpha");
    root.addProcess(2, "/bin/beta");
    root.addProcess(3, "/bin/gamma");
    TForm1 form;
    form.setProcRoot(root.path());
    // Calls the handler directly, as this test is about sorting and not about the click.
    form.Button1Click();
    QCOMPARE(captionsOf(form), (QStringList{"alpha", "beta", "gamma"}));

    // Renaming the first row to "omega" must move it to the end without another scan.
    form.ListView1->topLevelItem(0)->setText(0, QStringLiteral("omega"));
    QCOMPARE(captionsOf(form), (QStringList{"beta", "gamma", "omega"}));
    // Index 2 is the item just renamed, now in last place. As "Beta" it belongs directly after
    // "beta", because lower case comes first among otherwise equal names.
    form.ListView1->topLevelItem(2)->setText(0, QStringLiteral("Beta"));
    QCOMPARE(captionsOf(form), (QStringList{"beta", "Beta", "gamma"}));
}

void ProcReaperFormTest::asksForEachWordProcessInScanOrder_data()
{
    // The answers given to the questions, in the order they are asked.
    QTest::addColumn<QStringList>("answers");
    // The two rows mirror each other: at each of the four positions one says OK and the other
    // refuses, by button or by Escape. Whatever order the scan takes, each position is thus tested
    // both ways.
    QTest::newRow("OK first") << QStringList{Ok, Cancel, Ok, Escape};
    QTest::newRow("Cancel first") << QStringList{Cancel, Ok, Escape, Ok};
}

// The test cannot know in which order the scan will meet the children. It records that order
// through the filter and afterwards replays it, working out for each pid which answer it got and
// which rows must exist.
void ProcReaperFormTest::asksForEachWordProcessInScanOrder()
{
    QFETCH(QStringList, answers);

    ChildProcesses children;
    // Each name must raise the question: two spellings that differ in case, one with a letter in
    // front, and the engine's own name.
    const QStringList wordPaths{"w1/WINWORD.EXE", "w2/winword.exe", "w3/XWINWORD.EXE", "w4/soffice.bin"};
    QHash<pid_t, QProcess *> word;
    for (const QString &path : wordPaths) {
        QProcess *child = children.start(path);
        word.insert(pid_t(child->processId()), child);
    }
    // The control: it must be listed without a question and still be running at the end.
    QProcess *ordinary = children.start(QStringLiteral("plain/sleeper"));

    TForm1 form;
    QList<pid_t> scanOrder;
    form.setProcessFilter(onlyChildren(children, &scanOrder));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QList<int> rowsBehind;
    ModalAnswerer answerer([&](int index, const SeenDialog &) {
        // Taken while the dialog is open and the scan is still in progress, so it counts the rows
        // added before this question.
        rowsBehind << form.ListView1->topLevelItemCount();
        // A surplus question gets Cancel instead of an index out of range, and the count of four
        // below then reports it.
        return index < answers.size() ? answers.at(index) : Cancel;
    });
    // The checks that follow rely on the click returning only when the last question has been
    // answered.
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    // Four word processes and the ordinary one, each offered to the filter exactly once.
    QCOMPARE(scanOrder.size(), 5);
    QCOMPARE(answerer.seen.size(), 4);
    QCOMPARE(answerer.strangers, 0);
    for (const SeenDialog &dialog : answerer.seen)
        expectWordQuestion(dialog);

    // Walk the scan order: each word process got the next question, and the
    // list behind that question held everything listed before it.
    int question = 0;
    QList<Row> expectedRows;
    for (pid_t pid : scanOrder) {
        // The map has no entry for the ordinary child, so its caption is spelled out; value()
        // would return a null pointer for it.
        const Row row{pid == ordinary->processId() ? QStringLiteral("sleeper")
                                                   : QFileInfo(word.value(pid)->program()).fileName(),
                      QString::number(pid)};
        if (!word.contains(pid)) {
            expectedRows << row;
            continue;
        }
        // Example with the answers OK, Cancel, Ok and a scan order of word, sleeper, word, word:
        // the first is ended and not listed, so the questions find 0, 1 and 2 rows behind them.
        QCOMPARE(rowsBehind.at(question), expectedRows.size());
        QProcess *child = word.value(pid);
        if (answers.at(question) == Ok) {
            QVERIFY(ChildProcesses::waitUntilEnded(child));
            // For a child ended by a signal, Qt on Unix gives the signal number as exit code,
            // which tells a forced end from sleep returning by itself.
            QCOMPARE(child->exitCode(), SIGKILL);
        } else {
            // A refusal, whether by button or Escape, must leave the process alive and put it in
            // the list.
            QVERIFY2(ChildProcesses::isRunning(child), qPrintable(row.caption));
            expectedRows << row;
        }
        ++question;
    }
    QVERIFY(ChildProcesses::isRunning(ordinary));

    // Names without folders, in caption order, IDs in decimal on the right.
    const QStringList order{"sleeper", "soffice.bin", "winword.exe", "WINWORD.EXE", "XWINWORD.EXE"};
    // The order is spelled out instead of computed, so the test does not repeat the form's own
    // sorting. indexOf is case-sensitive, which keeps "winword.exe" and "WINWORD.EXE" apart.
    std::sort(expectedRows.begin(), expectedRows.end(),
              [&](const Row &a, const Row &b) { return order.indexOf(a.caption) < order.indexOf(b.caption); });
    QCOMPARE(rowsOf(form), expectedRows);
    for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
        QVERIFY(form.ListView1->topLevelItem(i)->textAlignment(1) & Qt::AlignRight);
}

void ProcReaperFormTest::processChangedWhileAskingStaysListed_data()
{
    QTest::addColumn<bool>("numberReused");
    QTest::newRow("number now held by another process") << true;
    QTest::newRow("process already gone") << false;
}

// OK is answered in both cases, yet nothing may be ended: the recorded process no longer exists,
// so its row must stay.
void ProcReaperFormTest::processChangedWhileAskingStaysListed()
{
    QFETCH(bool, numberReused);

    ChildProcesses children;
    FakeProcRoot root;
    TForm1 form;
    QProcess *child = nullptr;
    if (numberReused) {
        // The record says a word processor that started at tick 1 holds the
        // number; the live holder is an innocent bystander that started later.
        child = children.start(QStringLiteral("bystander/sleeper"));
        root.addProcess(pid_t(child->processId()), "/opt/office/WINWORD.EXE", "WINWORD.EXE", 1);
        form.setProcRoot(root.path());
    } else {
        // Here the record is genuine, taken from the real /proc; the child disappears only while
        // the question is open.
        child = children.start(QStringLiteral("w/WINWORD.EXE"));
        form.setProcessFilter(onlyChildren(children));
    }
    const pid_t pid = pid_t(child->processId());

    ModalAnswerer answerer([&](int, const SeenDialog &) {
        // Runs inside the dialog, after the scan took its record and before the answer is
        // returned. Reaping matters too, since a killed but unreaped child would still hold its
        // number.
        if (!numberReused)
            ChildProcesses::endAndReap(child);
        return Ok;
    });
    form.Button1Click();

    // Asked once; no further message about the failure.
    QCOMPARE(answerer.seen.size(), 1);
    expectWordQuestion(answerer.seen.first());
    QCOMPARE(rowsOf(form), (QList<Row>{{"WINWORD.EXE", QString::number(pid)}}));
    // The bystander has the recorded number but not the recorded start time, so it must survive
    // the OK.
    if (numberReused)
        QVERIFY(ChildProcesses::isRunning(child));
}

void ProcReaperFormTest::noGetHandleKeepsList_data()
{
    QTest::addColumn<QString>("badRoot");
    // "missing" is never created, while the test writes "file" as a plain file; neither can be
    // listed as a folder.
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("not a folder") << QStringLiteral("file");
}

void ProcReaperFormTest::noGetHandleKeepsList()
{
    QFETCH(QString, badRoot);

    FakeProcRoot root;
    root.addProcess(7, "/bin/kept");
    root.addProcess(8, "/bin/also-kept");
    root.write(QStringLiteral("file"));
    TForm1 form;
    form.setProcRoot(root.path());
    // A successful pass fills the list first, so that the failing one has something it could
    // wrongly clear.
    form.Button1Click();
    const QList<Row> before = rowsOf(form);
    QCOMPARE(before.size(), 2);

    ModalAnswerer answerer([](int, const SeenDialog &) { return Ok; });
    form.setProcRoot(root.path() + '/' + badRoot);
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    QCOMPARE(answerer.seen.size(), 1);
    const SeenDialog &dialog = answerer.seen.first();
    QCOMPARE(dialog.title, QStringLiteral("ProcReaper"));
    QCOMPARE(dialog.text, QStringLiteral("NoGetHandle"));
    QCOMPARE(dialog.icon, QMessageBox::NoIcon);
    // A plain message with a single button, so there is nothing to decide.
    QCOMPARE(dialog.buttons, QStringList{Ok});
    QCOMPARE(rowsOf(form), before);
}

// The click goes to (62, 58), which is 20 + 42 and 45 + 13, the middle of the button. Its panel
// starts at (0, 0), so panel and window coordinates agree.
void ProcReaperFormTest::button2EndsProgram()
{
    // The real program under the window manager, clicked like a user would.
    QProcess program;
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ProcReaper"));
    QVERIFY(program.waitForStarted());
    // A failed check returns early, and the guard then still ends the program. After a regular
    // exit there is nothing left to kill.
    const auto cleanup = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });

    using testsupport::xdotool;
    // The search waits until a visible window matches and may print several ids, one per line;
    // only the first is used.
    const QString window = xdotool({"search", "--sync", "--onlyvisible", "--pid",
                                    QString::number(program.processId()), "--name", "ワード"})
                               .section('\n', 0, 0);
    QVERIFY(!window.isEmpty());
    QCOMPARE(xdotool({"getwindowname", window}), QStringLiteral("ワードの強制終了プログラム"));
    const QString geometry = xdotool({"getwindowgeometry", window});
    QVERIFY2(geometry.contains(QStringLiteral("393x230")), qPrintable(geometry));

    // Button2 sits at (20, 45), 85 × 27.
    xdotool({"mousemove", "--window", window, "62", "58", "click", "1"});
    QVERIFY(program.waitForFinished(10000));
    // Tells a regular end from a crash; the guard has not run yet at this point.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// The form needs a full QApplication, which this macro creates for a test that links the widgets
// module.
QTEST_MAIN(ProcReaperFormTest)
#include "tst_ProcReaperForm.moc"

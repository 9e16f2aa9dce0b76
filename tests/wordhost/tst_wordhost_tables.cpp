// The host form's table methods on the tables fixture, open in its docked engine.
#include "DocxXml.h"
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "XKeys.h"
#include "engine/EngineError.h"
#include "engine/model/WordTables.h"
#include "qvVaziVu.h"
#include "engine/model/WordApplication.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace testsupport;
using engine::Word::Range;

namespace {

// The using lines make inherited members public here, so the tests can wait on the form's two
// flags, and take over its constructors.
class Form : public wordhost::TqvWordFormEx {
public:
    using TqvWordFormEx::FwdfFileOpened;
    using TqvWordFormEx::IsCMShowingChanged;
    using TqvWordFormEx::TqvWordFormEx;
};

using Action = std::function<void(Form &)>;
// The rows the form's range covers afterwards; {0, 0}: the range was not touched.
using Rows = QPair<int, int>;

// Has to be defined before Untouched, which copies it: constants of one source file are
// initialised from top to bottom.
const QString ClipboardMarker = QStringLiteral("前からのクリップボード");
// The clipboard as the method left it: the cells' texts, empty ones left out.
const QStringList Untouched = {ClipboardMarker};

// The first column of table 1, whose three rows are each a record of their own.
const QStringList Plain = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
// The first column of table 2: one heading row, then two blocks of two rows. The methods ending in
// Ex count the heading as row 1 and the blocks as rows 2 and 3.
const QStringList Blocks = {QStringLiteral("見出し"), QStringLiteral("1上"), QStringLiteral("1下"),
    QStringLiteral("2上"), QStringLiteral("2下")};

// Gives what the program wrote to its standard output. The exit code plays no part; a program that
// can't be started or takes over ten seconds yields a text in angle brackets, which shows up in
// the failed comparison.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("<%1 が答えません>").arg(program);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What another program gets when it pastes.
QStringList clipboardCells()
{
    // Copied cells arrive one to a line. Empty lines are dropped, so a copied row without text
    // gives an empty list, which still differs from Untouched.
    return run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Lets QVariant hold an Action, which addColumn and QFETCH need. The macro has to stand at global
// scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Action)

class TableMethods : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The working copy in the temporary directory. Cases that save use SaveCopyAs with other
    // names, and reload opens this path again.
    QString m_fixture;
    // One form, with one engine, serves all cases: initTestCase creates it and cleanupTestCase
    // deletes it. What a case changes in the document is undone only by the next reload.
    Form *m_form = nullptr;
    // Records in its seen list every box that comes up; the list has to be still empty at the end.
    ModalAnswerer *m_answerer = nullptr;
    // An X clipboard has no store of its own: the owning program hands out the text on request. So
    // this process must keep running for as long as the marker should be readable.
    QProcess m_clipboardOwner;

    // Asked for afresh on each call, because reload puts another document behind wdfWordDoc and a
    // Document kept from earlier would be the closed one.
    engine::Word::Document doc() const { return m_form->wdfWordDoc()->document(); }

    // A fresh copy of the fixture in the same engine: each case starts from it.
    void reload()
    {
        // The edited document is closed before its path is opened again. ConnectTo then puts the
        // new document behind wdfWordDoc, so doc() and the form's methods work on the same one.
        // Ranges taken before this belong to the old document.
        doc().Close();
        m_form->wdfWordDoc()->ConnectTo(m_form->wdfWordApp()->Documents().Open(m_fixture));
    }

    // Table, row and column numbers start at 1, as in the engine's own calls.
    QStringList column(int table, int col = 1) const
    {
        QStringList out;
        const auto t = doc().Tables().Item(table);
        for (int r = 1; r <= t.Rows().Count(); ++r) {
            QString s = t.Cell(r, col).Text();
            // Cuts off the end mark that closes a cell's text, so that an emptied cell compares
            // equal to an empty string.
            s.chop(1);
            out << s;
        }
        return out;
    }

    // Another program owns the clipboard, holding the marker.
    void putMarkerOnClipboard()
    {
        // A QProcess can't be started while it is still running, so an owner left by an earlier
        // case goes first.
        stopClipboardOwner();
        // With -quiet xclip stays in the foreground; otherwise it would fork, and the process held
        // here would end while its child kept the clipboard.
        m_clipboardOwner.start(QStringLiteral("xclip"), {"-i", "-quiet", "-selection", "clipboard"});
        QVERIFY(m_clipboardOwner.waitForStarted());
        m_clipboardOwner.write(ClipboardMarker.toUtf8());
        // xclip reads its input to the end before it offers the text, so the channel must be
        // closed or the marker never appears.
        m_clipboardOwner.closeWriteChannel();
        // Ownership changes hands some time after the write. Reading the marker back through a
        // second program proves that it is in place before the method under test runs.
        QVERIFY(waitUntil([] { return clipboardCells() == Untouched; }, 5000));
    }

    void stopClipboardOwner()
    {
        // xclip ends by itself once another program takes the clipboard, which is what a copying
        // method does, so it may already be gone here.
        if (m_clipboardOwner.state() != QProcess::NotRunning) {
            m_clipboardOwner.kill();
            m_clipboardOwner.waitForFinished();
        }
    }

    // A range the methods never produce themselves, to tell "untouched" from "set".
    Range marker() const { return doc().Tables().Item(3).Cell(1, 3); }

    // How many cells each row of the table has, as the engine reads them: a
    // merged cell makes its row shorter.
    QList<int> cellsPerRow(int table) const
    {
        // Probes each row from column 1 until Cell throws; the number of cells found before that
        // is the row's length. Table 3 of the fixture gives 3, 2, 3. The limit of 20 only keeps
        // the probing from running on without end.
        QList<int> out;
        const auto t = doc().Tables().Item(table);
        for (int r = 1; r <= t.Rows().Count(); ++r) {
            int cells = 0;
            try {
                while (cells < 20) {
                    t.Cell(r, cells + 1);
                    ++cells;
                }
            } catch (const engine::EngineError &) {
            }
            out << cells;
        }
        return out;
    }

    // The row in the table the cursor stands in, counted from 1, or -1 when it is outside a table.
    int cursorRow() const
    {
        return m_form->wdfWordApp()->Selection().Information(engine::Word::wdStartOfRangeRowNumber);
    }

    // A key typed into the engine's window, as often as it takes the engine to
    // show that it arrived (a key typed while the focus is still on its way is lost).
    bool press(const QString &key, const std::function<bool()> &arrived)
    {
        // The condition must describe the state after exactly one key press: it is what tells a
        // lost key from one that arrived, and a false answer sends the key again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_form->wdfSetFocusWord();
            // The result is not looked at: the key is sent even when the focus did not show up in
            // three seconds, and the condition alone decides about success.
            waitUntil([this] { return focusWithin(m_form->wdfWordHandle()); }, 3000);
            pressKeys({key});
            if (waitUntil(arrived, 3000))
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fixture = m_dir.filePath(QStringLiteral("表.doc"));
        // The cases work on a copy, so the fixture in the source tree stays as it is.
        QVERIFY(QFile::copy(QStringLiteral(WORDHOST_TESTDATA "/tables.doc"), m_fixture));
        // Nothing here should ask anything; a box that came up would be recorded.
        m_answerer = new ModalAnswerer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        // The answerer exists before the form, so that a box during the engine's start is recorded
        // too. The path is set before show, and the wait then covers both the form's showing and
        // the opened file.
        m_form = new Form;
        m_form->setWdfFileFullPath(m_fixture);
        m_form->show();
        QVERIFY(waitUntil([this] { return m_form->IsCMShowingChanged && m_form->FwdfFileOpened; }, 90000));
    }

    void cleanupTestCase()
    {
        stopClipboardOwner();
        // Marks the document as unchanged, so that closing the form has no edits to ask about.
        m_form->wdfWordDoc()->setSaved(true);
        m_form->close();
        delete m_form;
        // Checked only after the form is gone, so that boxes raised while it closed count as well.
        QVERIFY(m_answerer->seen.isEmpty());
        delete m_answerer;
        // The engine may take a moment to end after the form is deleted; a process still left
        // after 15 seconds fails the run.
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    // The body's tables as a reader meets them; the table in the text frame
    // between the first two is not one of them.
    void tablesInReadingOrder()
    {
        const auto tables = doc().Tables();
        QCOMPARE(tables.Count(), 3);
        QCOMPARE(column(1), Plain);
        QCOMPARE(column(2), Blocks);
        QCOMPARE(m_form->wdfGetCellText(3, 1, 1), QStringLiteral("ア1"));
        // Table numbers run from 1 to Count; the numbers just outside either end throw instead of
        // giving an empty table.
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, tables.Item(4));
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, tables.Item(0));
    }

    void withoutADocumentNothingHappens()
    {
        // This form is never shown and gets no file. The arguments below would all fit table 1 of
        // the fixture, so the missing document is the only reason for the methods to do nothing.
        Form idle;
        // The range comes from the other form's document; here it only serves as a value to
        // recognise afterwards.
        const Range before = marker();
        idle.setWdfRange(before);
        putMarkerOnClipboard();
        idle.wdfAddRow(1);
        idle.wdfAddRowCopy(1);
        idle.wdfAddTitleRowCopy(1);
        idle.wdfAddRowEx(1, 1);
        idle.wdfClearRow(1, 1);
        idle.wdfClearRowEx(1, 1, 1, 0);
        idle.wdfDeleteRow(1, 1);
        idle.wdfDeleteRowEx(1, 1, 1, 0);
        idle.wdfInsertRow(1, 1, 1);
        idle.wdfInsertRowEx(1, 2, 1, 0, 1);
        idle.wdfPutCellText(1, 1, 1, QStringLiteral("x"));
        QCOMPARE(idle.wdfGetCellText(1, 1, 1), QString());
        // Values no row or column can have: they show that a failed query leaves its output
        // arguments alone.
        int row = -7, col = -8;
        QVERIFY(!idle.wdfGetSelectRowCol(row, col));
        QVERIFY(!idle.wdfGetSelectRowColEx(row, col, 2, 1));
        QCOMPARE(row, -7);
        QCOMPARE(col, -8);
        QVERIFY(idle.wdfRange() == before);
        QCOMPARE(column(1), Plain);
        QCOMPARE(clipboardCells(), Untouched);
    }

    void rowMethods_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("table");
        QTest::addColumn<QStringList>("rows"); // the table's first column afterwards
        QTest::addColumn<Rows>("range"); // wdfRange's first and last row
        QTest::addColumn<QStringList>("clipboard"); // the cells another program can paste

        const QString e; // an emptied cell
        const QStringList rowA = {"A", "a", "甲"}, rowB = {"B", "b", "乙"}, rowC = {"C", "c", "丙"};
        // Rows count from 1, so {0, 0} can't be a real result; rowMethods takes it to mean that
        // the range must still be the marker.
        const Rows untouched{0, 0};
        auto add = [](const char *name, Action a, int table, QStringList rows, Rows range, QStringList clip) {
            QTest::newRow(name) << a << table << rows << range << clip;
        };

        // An empty last column here means that the marker is gone and no text took its place. That
        // is not the same as Untouched, which says that the method never reached the clipboard.
        add("AddRow appends an empty row", [](Form &f) { f.wdfAddRow(1); }, 1, Plain + QStringList{e}, {4, 4}, {});
        add(
            "AddRowCopy repeats the last row", [](Form &f) { f.wdfAddRowCopy(1); }, 1, Plain + QStringList{"C"}, {4, 4},
            rowC);
        add(
            "AddTitleRowCopy repeats the first row", [](Form &f) { f.wdfAddTitleRowCopy(1); }, 1,
            Plain + QStringList{"A"}, {4, 4}, rowA);
        // Two rows are added to a table of five, so the range covers rows 6 and 7.
        add("AddRowEx adds an empty last block", [](Form &f) { f.wdfAddRowEx(2, 2); }, 2, Blocks + QStringList{e, e},
            {6, 7}, {});
        add("AddRowEx of the whole table doubles it", [](Form &f) { f.wdfAddRowEx(1, 3); }, 1,
            Plain + QStringList{e, e, e}, {4, 6}, {});
        add(
            "AddRowEx of 0 rows", [](Form &f) { f.wdfAddRowEx(1, 0); }, 1, Plain, untouched, Untouched);
        // The count may reach the table's own three rows but not pass them. A refused call leaves
        // range and clipboard as they were.
        add(
            "AddRowEx of more rows than the table has", [](Form &f) { f.wdfAddRowEx(1, 4); }, 1, Plain, untouched,
            Untouched);
        add("ClearRow", [](Form &f) { f.wdfClearRow(1, 2); }, 1, {"A", e, "C"}, {2, 2}, {});
        add(
            "ClearRow past the last row", [](Form &f) { f.wdfClearRow(1, 4); }, 1, Plain, untouched, Untouched);
        // Arguments are table, counted row, rows per block and heading rows. With one heading row
        // and blocks of two, counted row 3 starts at 1 + (3 - 1 - 1) * 2 + 1 = 4, so rows 4 and 5
        // are cleared.
        add("ClearRowEx of a block", [](Form &f) { f.wdfClearRowEx(2, 3, 2, 1); }, 2, {"見出し", "1上", "1下", e, e},
            {4, 5}, {});
        // Row 1 lies within the heading, so the block size does not apply and only that single row
        // is cleared.
        add("ClearRowEx of the heading", [](Form &f) { f.wdfClearRowEx(2, 1, 2, 1); }, 2,
            {e, "1上", "1下", "2上", "2下"}, {1, 1}, {});
        // The deleted row ends up on the clipboard, and the range stays at row 2, where it stood.
        // The case that pastes a deleted row back builds on both.
        add(
            "DeleteRow", [](Form &f) { f.wdfDeleteRow(1, 2); }, 1, {"A", "C"}, {2, 2}, rowB);
        add(
            "DeleteRow past the last row", [](Form &f) { f.wdfDeleteRow(1, 4); }, 1, Plain, untouched, Untouched);
        // The range reports rows 4 and 5, the place of the block that went, although three rows
        // are left. The clipboard holds the block cell by cell.
        add("DeleteRowEx of a block", [](Form &f) { f.wdfDeleteRowEx(2, 3, 2, 1); }, 2, {"見出し", "1上", "1下"},
            {4, 5}, {"2上", "値4", "2下", "値5"});
        add("DeleteRowEx of the heading", [](Form &f) { f.wdfDeleteRowEx(2, 1, 2, 1); }, 2,
            {"1上", "1下", "2上", "2下"}, {1, 1}, {"見出し", "値1"});
        // The last argument gives the side: -1 puts the new row above row 2, so it becomes row 2
        // itself; 0 and 1 put it below, as row 3.
        add("InsertRow above", [](Form &f) { f.wdfInsertRow(1, 2, -1); }, 1, {"A", e, "B", "C"}, {2, 2}, {});
        add("InsertRow below (0)", [](Form &f) { f.wdfInsertRow(1, 2, 0); }, 1, {"A", "B", e, "C"}, {3, 3}, {});
        add("InsertRow below (1)", [](Form &f) { f.wdfInsertRow(1, 2, 1); }, 1, {"A", "B", e, "C"}, {3, 3}, {});
        add("InsertRow below the last row", [](Form &f) { f.wdfInsertRow(1, 3, 1); }, 1, Plain + QStringList{e}, {4, 4},
            {});
        add(
            "InsertRow past the last row", [](Form &f) { f.wdfInsertRow(1, 4, 1); }, 1, Plain, untouched, Untouched);
        // Counted row 2 is the block in rows 2 and 3. Below it the new rows are 4 and 5; above it
        // they take 2 and 3 and push the block down.
        add("InsertRowEx below", [](Form &f) { f.wdfInsertRowEx(2, 2, 2, 1, 1); }, 2,
            {"見出し", "1上", "1下", e, e, "2上", "2下"}, {4, 5}, {});
        add("InsertRowEx above", [](Form &f) { f.wdfInsertRowEx(2, 2, 2, 1, -1); }, 2,
            {"見出し", e, e, "1上", "1下", "2上", "2下"}, {2, 3}, {});
        // Unlike InsertRow, where 0 means below, 0 inserts nothing here. The block's text still
        // lands on the clipboard and the range covers the block.
        add("InsertRowEx 0 only sets the range", [](Form &f) { f.wdfInsertRowEx(2, 2, 2, 1, 0); }, 2, Blocks, {2, 3},
            {"1上", "値2", "1下", "値3"});
        add("InsertRowEx below the last block", [](Form &f) { f.wdfInsertRowEx(2, 3, 2, 1, 1); }, 2,
            Blocks + QStringList{e, e}, {6, 7}, {});
        // The heading is no block, so nothing can be inserted beside it through this method.
        add(
            "InsertRowEx on the heading", [](Form &f) { f.wdfInsertRowEx(2, 1, 2, 1, 1); }, 2, Blocks, untouched,
            Untouched);
        add(
            "InsertRowEx block of 0 rows", [](Form &f) { f.wdfInsertRowEx(2, 2, 0, 1, 1); }, 2, Blocks, untouched,
            Untouched);
        // Table numbers outside 1 to 3 are ignored. The column compared is that of table 1, which
        // must not be hit in their place.
        add(
            "table 0",
            [](Form &f) {
                f.wdfAddRowCopy(0);
                f.wdfInsertRow(0, 1, 1);
            },
            1, Plain, untouched, Untouched);
        add(
            "table 4",
            [](Form &f) {
                f.wdfAddRow(4);
                f.wdfDeleteRow(4, 1);
            },
            1, Plain, untouched, Untouched);
        // Text is written straight into the cell: the marker is still on the clipboard afterwards,
        // unlike with the row methods.
        add(
            "PutCellText", [](Form &f) { f.wdfPutCellText(1, 2, 1, QStringLiteral("新しい")); }, 1,
            {"A", "新しい", "C"}, {2, 2}, Untouched);
        add(
            "PutCellText with no text", [](Form &f) { f.wdfPutCellText(1, 2, 1, QString()); }, 1, {"A", e, "C"}, {2, 2},
            Untouched);
        add(
            "PutCellText past the last column", [](Form &f) { f.wdfPutCellText(1, 2, 4, QStringLiteral("x")); }, 1,
            Plain, untouched, Untouched);
    }

    void rowMethods()
    {
        QFETCH(Action, action);
        QFETCH(int, table);
        QFETCH(QStringList, rows);
        QFETCH(Rows, range);
        QFETCH(QStringList, clipboard);
        reload();
        // Taken after reload, since a range belongs to the document it came from. Range and
        // clipboard are both set just before the action, so any change to them is the action's.
        const Range before = marker();
        m_form->setWdfRange(before);
        putMarkerOnClipboard();
        action(*m_form);
        QCOMPARE(column(table), rows);
        if (range == Rows{0, 0}) {
            QVERIFY(m_form->wdfRange() == before);
        } else {
            // The marker lies in row 1 of table 3, so for a result such as {1, 1} the row numbers
            // alone could not tell a range that was set from one left alone.
            QVERIFY(!(m_form->wdfRange() == before));
            QCOMPARE(m_form->wdfRange().Information(engine::Word::wdStartOfRangeRowNumber), range.first);
            QCOMPARE(m_form->wdfRange().Information(engine::Word::wdEndOfRangeRowNumber), range.second);
        }
        QCOMPARE(clipboardCells(), clipboard);
    }

    void cellText()
    {
        reload();
        QCOMPARE(m_form->wdfGetCellText(1, 2, 3), QStringLiteral("乙"));
        // Reading a cell moves the form's range onto it as well.
        QCOMPARE(m_form->wdfRange().Information(engine::Word::wdStartOfRangeColumnNumber), 3);
        // A CR LF pair in the text becomes one paragraph break, which reads back as a single CR.
        m_form->wdfPutCellText(2, 3, 2, QStringLiteral("一\r\n二"));
        QCOMPARE(m_form->wdfGetCellText(2, 3, 2), QStringLiteral("一\r二"));
        const Range before = marker();
        m_form->setWdfRange(before);
        // Table 0, row 0 and a column past the last: each gives an empty string and leaves the
        // range where it was.
        QCOMPARE(m_form->wdfGetCellText(0, 1, 1), QString());
        QCOMPARE(m_form->wdfGetCellText(1, 0, 1), QString());
        QCOMPARE(m_form->wdfGetCellText(1, 1, 4), QString());
        QVERIFY(m_form->wdfRange() == before);
    }

    // Only ClearRowEx selects: the first cell of the row it cleared.
    void clearRowExLeavesTheCursorOnTheClearedRow()
    {
        reload();
        // Counted row 3 starts at row 4 of the table, and the cursor is expected in that row's
        // first cell.
        m_form->wdfClearRowEx(2, 3, 2, 1);
        int row = 0, col = 0;
        QVERIFY(m_form->wdfGetSelectRowCol(row, col));
        QCOMPARE(row, 4);
        QCOMPARE(col, 1);
    }

    void selectionQueries_data()
    {
        // The cursor starts in row 1, so the physical row is downs + 1. Below the heading the
        // logical row is (physical - 2) / 2 + 2 in whole numbers: row 3 gives 2, rows 4 and 5 give
        // 3.
        QTest::addColumn<int>("downs"); // from the heading's second cell
        QTest::addColumn<int>("physical");
        QTest::addColumn<int>("logical");
        QTest::newRow("row 5") << 4 << 5 << 3;
        QTest::newRow("row 4") << 3 << 4 << 3;
        QTest::newRow("row 3") << 2 << 3 << 2;
        QTest::newRow("row 1") << 0 << 1 << 1;
    }

    void selectionQueries()
    {
        QFETCH(int, downs);
        QFETCH(int, physical);
        QFETCH(int, logical);
        reload();
        doc().Tables().Item(2).Cell(1, 2).Select();
        // Each key is confirmed by the cursor's row before the next is sent. With 4 downs the loop
        // waits for rows 2 to 5; with 0 no key is typed.
        for (int row = 2; row <= downs + 1; ++row)
            QVERIFY(press(QStringLiteral("Down"), [&] { return cursorRow() == row; }));
        int row = 0, col = 0;
        QVERIFY(m_form->wdfGetSelectRowCol(row, col));
        QCOMPARE(row, physical);
        QCOMPARE(col, 2);
        QCOMPARE(m_form->wdfRange().Information(engine::Word::wdStartOfRangeRowNumber), physical);
        // The same selection counted in blocks: 2 rows to a block, 1 heading row. The column is
        // not converted.
        QVERIFY(m_form->wdfGetSelectRowColEx(row, col, 2, 1));
        QCOMPARE(row, logical);
        QCOMPARE(col, 2);
    }

    void selectionOutsideEveryTable()
    {
        reload();
        doc().Tables().Item(1).Cell(1, 1).Select();
        // Into the paragraph above the table.
        QVERIFY(press(QStringLiteral("Up"), [this] { return cursorRow() == -1; }));
        // Outside a table both queries return false and must leave the range and the output
        // arguments untouched.
        const Range before = marker();
        m_form->setWdfRange(before);
        int row = -7, col = -8;
        QVERIFY(!m_form->wdfGetSelectRowCol(row, col));
        QVERIFY(!m_form->wdfGetSelectRowColEx(row, col, 2, 1));
        QCOMPARE(row, -7);
        QCOMPARE(col, -8);
        QVERIFY(m_form->wdfRange() == before);
    }

    // Copies carry the copied row's shading, border, typeface style and height,
    // as the saved file itself says.
    void newRowsKeepTheCopiedRowsFormat()
    {
        reload();
        m_form->wdfAddRowCopy(1); // A B C C
        m_form->wdfInsertRow(1, 2, 1); // A B _ C C
        m_form->wdfAddRow(1); // A B _ C C _
        const QString saved = m_dir.filePath(QStringLiteral("書式.docx"));
        doc().SaveCopyAs(saved, QStringLiteral("MS Word 2007 XML"));
        const auto tables = docxxml::bodyTables(saved);
        QCOMPARE(tables.size(), 3);
        const auto &t = tables[0];
        QCOMPARE(t.size(), 6);
        // Two rows of the saved table, counted from 0: row must have the format of like. With
        // empty set, its cells must hold no text; otherwise the text must match too.
        struct Same {
            int row, like;
            bool empty;
        };
        for (const Same s : {Same{4, 3, false}, Same{2, 1, true}, Same{5, 4, true}}) {
            for (int c = 0; c < 3; ++c) {
                const docxxml::TableCell &got = t[s.row].cells[c], &want = t[s.like].cells[c];
                const QString where = QStringLiteral("row %1 cell %2").arg(s.row + 1).arg(c + 1);
                // Without shading in the model row, two missing fills would compare equal and
                // prove nothing.
                QVERIFY2(!want.fill.isEmpty(), qPrintable(where));
                QCOMPARE(got.fill, want.fill);
                QCOMPARE(got.bottom, want.bottom);
                QCOMPARE(got.bold, want.bold);
                QCOMPARE(got.italic, want.italic);
                QCOMPARE(got.sz, want.sz);
                QCOMPARE(got.text, s.empty ? QString() : want.text);
            }
            QCOMPARE(t[s.row].height, t[s.like].height);
        }
        // The fixture's rows differ, so the comparisons above mean something.
        QVERIFY(t[1].cells[0].bold && !t[0].cells[0].bold && t[3].cells[0].italic);
        QVERIFY(!t[3].height.isEmpty());
    }

    // The methods that copy and paste put the user's selection back once, after
    // their last step: it is where it was, and still covers what it covered.
    void copyingMethodsKeepTheUsersSelection()
    {
        const QList<QPair<const char *, Action>> methods = {
            {"AddRowCopy", [](Form &f) { f.wdfAddRowCopy(1); }},
            {"AddTitleRowCopy", [](Form &f) { f.wdfAddTitleRowCopy(1); }},
            {"AddRowEx", [](Form &f) { f.wdfAddRowEx(1, 2); }},
            {"InsertRow above", [](Form &f) { f.wdfInsertRow(1, 2, -1); }},
            {"InsertRow below", [](Form &f) { f.wdfInsertRow(1, 2, 1); }},
            {"InsertRowEx", [](Form &f) { f.wdfInsertRowEx(1, 2, 1, 0, 1); }},
            {"DeleteRow", [](Form &f) { f.wdfDeleteRow(1, 2); }},
        };
        for (const auto &[name, action] : methods) {
            // Each method starts from the same document. They all work on table 1 while the
            // selection is in table 2, so added or deleted rows don't shift the numbers 5 and 2
            // expected below.
            reload();
            // The cell 値5 of the second table, its text selected.
            doc().Tables().Item(2).Cell(5, 2).Select();
            const auto selection = m_form->wdfWordApp()->Selection();
            QCOMPARE(selection.Range().Text(), QStringLiteral("値5"));
            action(*m_form);
            QVERIFY2(m_form->wdfRange().Information(engine::Word::wdWithInTable) == engine::Word::wdTrue, name);
            QVERIFY2(selection.Range().Text() == QStringLiteral("値5"), name);
            QVERIFY2(selection.Information(engine::Word::wdStartOfRangeRowNumber) == 5, name);
            QVERIFY2(selection.Information(engine::Word::wdStartOfRangeColumnNumber) == 2, name);
        }
    }

    // New rows take their format from the row the engine inserts them beside,
    // which is not always the copied row: above another row, in a block of rows
    // that differ, a heading row copied to the end, a row pasted after it went.
    void pastedRowsBesideOtherRows_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("rows"); // the first column afterwards
        // Counted from 0, as the rows read from the saved file are.
        QTest::addColumn<QList<int>>("like"); // for each row, the fixture's row whose format it has
        const QString e;
        // The new row goes between A and B and must look like B, row 1, not like A above it.
        QTest::newRow("InsertRow above a row unlike the one above it")
            << Action([](Form &f) { f.wdfInsertRow(1, 2, -1); }) << QStringList{"A", e, "B", "C"}
            << QList<int>{0, 1, 1, 2};
        QTest::newRow("AddRowEx of a block of two unlike rows")
            << Action([](Form &f) { f.wdfAddRowEx(1, 2); }) << QStringList{"A", "B", "C", e, e}
            << QList<int>{0, 1, 2, 1, 2};
        QTest::newRow("AddTitleRowCopy below an unlike last row")
            << Action([](Form &f) { f.wdfAddTitleRowCopy(1); }) << QStringList{"A", "B", "C", "A"}
            << QList<int>{0, 1, 2, 0};
        QTest::newRow("a deleted row pasted back")
            << Action([](Form &f) {
                   // Joins two results of DeleteRow: the row on the clipboard and the range where
                   // it stood. Pasting there must restore text and format alike.
                   f.wdfDeleteRow(1, 2);
                   auto r = f.wdfRange();
                   r.Paste();
               })
            << Plain << QList<int>{0, 1, 2};
    }

    void pastedRowsBesideOtherRows()
    {
        QFETCH(Action, action);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, like);
        reload();
        // The unchanged document goes through the same export before the action, so differences
        // between the two files come from the action and not from the conversion.
        const QString fixture = m_dir.filePath(QStringLiteral("元.docx"));
        doc().SaveCopyAs(fixture, QStringLiteral("MS Word 2007 XML"));
        action(*m_form);
        QCOMPARE(column(1), rows);
        const QString saved = m_dir.filePath(QStringLiteral("書式.docx"));
        doc().SaveCopyAs(saved, QStringLiteral("MS Word 2007 XML"));
        // value(0) gives an empty table when the file holds none, so the size check below fails
        // instead of an index running out of range.
        const auto want = docxxml::bodyTables(fixture).value(0), got = docxxml::bodyTables(saved).value(0);
        // Guards the loop, which uses the same index for the saved rows and for like.
        QCOMPARE(got.size(), like.size());
        for (int r = 0; r < got.size(); ++r) {
            const docxxml::TableRow &g = got[r], &w = want[like[r]];
            for (int c = 0; c < 3; ++c) {
                const QString where = QStringLiteral("row %1 cell %2").arg(r + 1).arg(c + 1);
                QVERIFY2(g.cells[c].fill == w.cells[c].fill, qPrintable(where + " fill " + g.cells[c].fill));
                QVERIFY2(g.cells[c].bottom == w.cells[c].bottom, qPrintable(where + " bottom " + g.cells[c].bottom));
                QVERIFY2(g.cells[c].bold == w.cells[c].bold, qPrintable(where + " bold"));
                QVERIFY2(g.cells[c].italic == w.cells[c].italic, qPrintable(where + " italic"));
            }
            QVERIFY2(g.height == w.height, qPrintable(QStringLiteral("row %1 height %2").arg(r + 1).arg(g.height)));
        }
    }

    // Merged cells make some steps fail: the methods then stop quietly, and
    // nothing asks or breaks.
    void mergedCells()
    {
        reload();
        // B2 and C2 are one cell: the second row is one cell short.
        QCOMPARE(cellsPerRow(3), (QList<int>{3, 2, 3}));
        auto &f = *m_form;
        // Rows 0 to 4 take in a number before the first row and one past the original three. The
        // document is not reloaded in between, so each round meets the table the last one left.
        for (int row = 0; row <= 4; ++row) {
            f.wdfAddRowCopy(3);
            f.wdfAddTitleRowCopy(3);
            f.wdfAddRowEx(3, 2);
            f.wdfInsertRow(3, row, -1);
            f.wdfInsertRow(3, row, 1);
            f.wdfInsertRowEx(3, row, 2, 1, 1);
            f.wdfClearRow(3, row);
            f.wdfClearRowEx(3, row, 2, 0);
            f.wdfPutCellText(3, row, 3, QStringLiteral("右"));
            f.wdfGetCellText(3, row, 2);
            f.wdfDeleteRowEx(3, row, 2, 1);
            f.wdfDeleteRow(3, row);
            f.wdfAddRow(3);
        }
        QCOMPARE(doc().Tables().Count(), 3);
        // The merge survived: rows were added, but only the second is short.
        const QList<int> after = cellsPerRow(3);
        QStringList shown;
        for (int cells : after)
            shown << QString::number(cells);
        // The table's final length is left open. What must hold is that the first two rows have 3
        // and 2 cells and that no other row has 2, so the short row was neither copied nor lost.
        QVERIFY2(after.size() >= 3 && after.mid(0, 2) == (QList<int>{3, 2}) && after.count(2) == 1,
                 qPrintable(shown.join(QLatin1Char(' '))));
        // Table 1 must not have been touched by calls meant for table 3.
        QCOMPARE(column(1), Plain);
        // The merged cell B2 is the second cell of its row.
        reload();
        doc().Tables().Item(3).Cell(2, 2).Select();
        int row = 0, col = 0;
        QVERIFY(m_form->wdfGetSelectRowCol(row, col));
        QCOMPARE(row, 2);
        QCOMPARE(col, 2);
        QVERIFY(m_answerer->seen.isEmpty());
    }
};

// The form is a widget and keys go to a real window, so this test needs the full QApplication that
// QTEST_MAIN creates.
QTEST_MAIN(TableMethods)
#include "tst_wordhost_tables.moc"

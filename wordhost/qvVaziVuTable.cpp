// Table rows and cells of the open document: cells written and read, rows and
// logical row blocks added, cleared, deleted and inserted.
#include "HostLog.h"
#include "LogicalRows.h"
#include "Messages.h"
#include "engine/model/WordTables.h"
#include "qvVaziVu.h"

#include <exception>

namespace wordhost {

namespace {

using engine::Word::Range;
using engine::Word::Table;
using engine::Word::wdRow;

// The table is looked up again for every step: a step may have changed the
// document's tables.
Table tableOf(TWordDocument *doc, int tblNo)
{
    return doc->document().Tables().Item(tblNo);
}

// Row is the table's own 1-based number, heading rows included; logical numbers have to be
// translated before they get here.
Range rowRange(TWordDocument *doc, int tblNo, int row)
{
    return tableOf(doc, tblNo).Rows().Item(row).Range();
}

// From the first cell of row p, grown by the unit.
Range blockRange(TWordDocument *doc, int tblNo, int p, int unit, int count)
{
    // Starts as one cell and reaches the full block only through MoveEnd, so p must be an existing
    // row. With p 5, unit wdRow and count 2 it covers rows 5 and 6.
    Range r = tableOf(doc, tblNo).Cell(p, 1);
    r.MoveEnd(unit, count);
    return r;
}

int rowCount(TWordDocument *doc, int tblNo)
{
    return tableOf(doc, tblNo).Rows().Count();
}

// The row methods report nothing to their caller: whatever the engine refuses
// ends the method, and the steps already done stay done.
template <class F> void quietly(const char *method, TqvWordFormEx &form, bool opened, TWordDocument *doc, F &&steps)
{
    // With no open document the call ends without even a log line. The steps rely on this test and
    // use the document pointer unchecked.
    if (!opened || !doc)
        return;
    try {
        // Taken inside the try, so a failure to enter the document is logged and swallowed like
        // one in the steps. It is held until the last step is done.
        const auto gate = form.EnterDocument();
        steps();
    } catch (const std::exception &e) {
        qCInfo(lcHost) << method << "stopped:" << MessageOf(e);
    }
}

} // namespace

void TqvWordFormEx::wdfAddRow(int TblNo)
{
    quietly("wdfAddRow", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        tableOf(FwdfWordDoc, TblNo).Rows().Add();
        // Counted after the Add, so n is the new last row, which becomes the form's current range
        // and is copied.
        const int n = rowCount(FwdfWordDoc, TblNo);
        FwdfRange = rowRange(FwdfWordDoc, TblNo, n);
        FwdfRange.Copy();
    });
}

void TqvWordFormEx::wdfAddRowCopy(int TblNo)
{
    quietly("wdfAddRowCopy", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        const int n = rowCount(FwdfWordDoc, TblNo);
        FwdfRange = rowRange(FwdfWordDoc, TblNo, n);
        FwdfRange.Copy();
        // The range has to leave the last row before the paste, so that the copy lands after it
        // instead of on it.
        FwdfRange.Move(wdRow, 1);
        FwdfRange.Paste();
    });
}

void TqvWordFormEx::wdfAddTitleRowCopy(int TblNo)
{
    quietly("wdfAddTitleRowCopy", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        const int n = rowCount(FwdfWordDoc, TblNo);
        // Row 1 is what gets copied; the last row only serves to find the place after the table's
        // end.
        Range title = rowRange(FwdfWordDoc, TblNo, 1);
        FwdfRange = rowRange(FwdfWordDoc, TblNo, n);
        title.Copy();
        FwdfRange.Move(wdRow, 1);
        FwdfRange.Paste();
    });
}

void TqvWordFormEx::wdfAddRowEx(int TblNo, int Row)
{
    quietly("wdfAddRowEx", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        const int n = rowCount(FwdfWordDoc, TblNo);
        // The last Row rows form the block: with 10 rows and Row 3, s is 8 and rows 8 to 10 are
        // copied.
        int s = n - Row + 1;
        Range block = blockRange(FwdfWordDoc, TblNo, s, wdRow, Row);
        block.Copy();
        block.Paste();
        // Steps past the first block to the second one, rows 11 to 13 in that example. Its
        // contents are cleared and it becomes the current range.
        s += Row;
        blockRange(FwdfWordDoc, TblNo, s, wdRow, Row).Delete();
        FwdfRange = blockRange(FwdfWordDoc, TblNo, s, wdRow, Row);
        FwdfRange.Copy();
    });
}

void TqvWordFormEx::wdfClearRow(int TblNo, int ARow)
{
    quietly("wdfClearRow", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        FwdfRange = rowRange(FwdfWordDoc, TblNo, ARow);
        // Delete on the range empties the cells and keeps the row, which is why the same number is
        // looked up again afterwards. Removing a row takes Rows().Delete(), as in wdfDeleteRow.
        FwdfRange.Delete();
        FwdfRange = rowRange(FwdfWordDoc, TblNo, ARow);
        FwdfRange.Copy();
    });
}

void TqvWordFormEx::wdfClearRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt)
{
    quietly("wdfClearRowEx", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        const LogicalBlock b = logicalBlockOf(ARow, InnerRowCnt, TitleRowCnt);
        Range first = tableOf(FwdfWordDoc, TblNo).Cell(b.firstRow, 1);
        // The block is grown here by hand, not by blockRange, because the selection is put on its
        // first cell before the range is extended.
        first.Select();
        first.MoveEnd(b.unit, b.count);
        first.Delete();
        FwdfRange = blockRange(FwdfWordDoc, TblNo, b.firstRow, b.unit, b.count);
        FwdfRange.Copy();
    });
}

void TqvWordFormEx::wdfDeleteRow(int TblNo, int ARow)
{
    quietly("wdfDeleteRow", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        FwdfRange = rowRange(FwdfWordDoc, TblNo, ARow);
        // Copied while the row still exists; after the deletion there would be nothing left to
        // copy.
        FwdfRange.Copy();
        FwdfRange.Rows().Delete();
    });
}

void TqvWordFormEx::wdfDeleteRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt)
{
    quietly("wdfDeleteRowEx", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        // The block's unit comes from logicalBlockOf, so it need not be whole rows; Rows() then
        // widens the deletion to every row the range touches.
        const LogicalBlock b = logicalBlockOf(ARow, InnerRowCnt, TitleRowCnt);
        FwdfRange = blockRange(FwdfWordDoc, TblNo, b.firstRow, b.unit, b.count);
        FwdfRange.Copy();
        FwdfRange.Rows().Delete();
    });
}

void TqvWordFormEx::wdfInsertRow(int TblNo, int ARow, int Direction)
{
    quietly("wdfInsertRow", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        Range r = rowRange(FwdfWordDoc, TblNo, ARow);
        r.Copy();
        // Any Direction that is not negative, zero included, counts as below. wdfInsertRowEx
        // differs: there zero inserts nothing.
        r.Move(wdRow, Direction < 0 ? -1 : 1);
        r.Paste();
        r.Delete();
        // For ARow 4 the row made current is 4 when inserting above and 5 when inserting below.
        const int k = Direction < 0 ? ARow : ARow + 1;
        FwdfRange = rowRange(FwdfWordDoc, TblNo, k);
        FwdfRange.Copy();
    });
}

void TqvWordFormEx::wdfInsertRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt, int Direction)
{
    // Heading rows are never duplicated.
    if (ARow <= TitleRowCnt)
        return;
    quietly("wdfInsertRowEx", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        int p = physicalRowOf(ARow, InnerRowCnt, TitleRowCnt);
        // Direction 0 skips the insertion, and the call just makes the existing block current and
        // copies it.
        if (Direction != 0) {
            Range block = blockRange(FwdfWordDoc, TblNo, p, wdRow, InnerRowCnt);
            block.Copy();
            block.Move(wdRow, Direction < 0 ? -1 : 1);
            block.Paste();
            block.Delete();
            if (Direction > 0)
                p += InnerRowCnt;
        }
        // With p 5 and InnerRowCnt 2, inserting below has moved p to 7, so rows 7 and 8 are taken;
        // otherwise rows 5 and 6.
        FwdfRange = blockRange(FwdfWordDoc, TblNo, p, wdRow, InnerRowCnt);
        FwdfRange.Copy();
    });
}

bool TqvWordFormEx::wdfGetSelectRowCol(int &ARow, int &ACol)
{
    // One table row per logical row and no headings. Engine errors pass through to the caller here
    // too.
    return wdfGetSelectRowColEx(ARow, ACol, 1, 0);
}

bool TqvWordFormEx::wdfGetSelectRowColEx(int &ARow, int &ACol, int InnerRowCnt, int TitleRowCnt)
{
    if (!FwdfFileOpened || !FwdfWordApp)
        return false;
    // Errors from the engine reach the caller here.
    const auto gate = EnterDocument();
    const auto selection = FwdfWordApp->Selection();
    // Outside a table the caller's ARow and ACol and the form's current range stay as they were.
    if (selection.Information(engine::Word::wdWithInTable) != engine::Word::wdTrue)
        return false;
    const int row = selection.Information(engine::Word::wdStartOfRangeRowNumber);
    const int col = selection.Information(engine::Word::wdStartOfRangeColumnNumber);
    FwdfRange = selection.Range();
    // Written only after every engine call has succeeded, so an exception leaves both outputs
    // unchanged. The column is handed back as the engine counts it.
    ARow = logicalRowOf(row, InnerRowCnt, TitleRowCnt);
    ACol = col;
    return true;
}

void TqvWordFormEx::wdfPutCellText(int TblNo, int Row, int Col, const QString &StrText)
{
    quietly("wdfPutCellText", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        // The cell becomes the current range even if writing the text then fails; the caller is
        // told of neither outcome.
        FwdfRange = tableOf(FwdfWordDoc, TblNo).Cell(Row, Col);
        FwdfRange.setText(StrText);
    });
}

QString TqvWordFormEx::wdfGetCellText(int TblNo, int Row, int Col)
{
    QString result;
    quietly("wdfGetCellText", *this, FwdfFileOpened, FwdfWordDoc, [&] {
        FwdfRange = tableOf(FwdfWordDoc, TblNo).Cell(Row, Col);
        const QString s = FwdfRange.Text();
        // The text's last character is left off, so four characters come back as three. A failed
        // read also gives an empty string, which the caller can't tell from an empty cell.
        result = s.left(s.size() - 1);
    });
    return result;
}

} // namespace wordhost

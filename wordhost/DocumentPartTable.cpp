// Table rows and cells of the open document: cells written and read, rows and
// logical row blocks added, cleared, deleted and inserted.
#include "DocumentPartPrivate.h"
#include "ErrorText.h"
#include "HostLog.h"
#include "LogicalRows.h"
#include "engine/model/WordTables.h"

#include <exception>

namespace wordhost {

namespace {

using engine::Word::Range;
using engine::Word::SelectionKept;
using engine::Word::Table;
using engine::Word::wdRow;

// The table is looked up again for every step: a step may have changed the
// document's tables.
Table tableOf(TWordDocument *doc, int tblNo)
{
    return doc->document().Tables().Item(tblNo);
}

Range rowRange(TWordDocument *doc, int tblNo, int row)
{
    return tableOf(doc, tblNo).Rows().Item(row).Range();
}

// From the first cell of row p, grown by the unit.
Range blockRange(TWordDocument *doc, int tblNo, int p, int unit, int count)
{
    Range r = tableOf(doc, tblNo).Cell(p, 1);
    // The end moves from the first cell, so the count includes row p itself: with unit wdRow, p 8
    // and count 3 the range covers rows 8 to 10.
    r.MoveEnd(unit, count);
    return r;
}

int rowCount(TWordDocument *doc, int tblNo)
{
    return tableOf(doc, tblNo).Rows().Count();
}

// The methods that copy and paste keep the user's selection over all their
// steps (SelectionKept): each step moving it costs a put-back, once is enough.

// The row methods report nothing to their caller: whatever the engine refuses
// ends the method, and the steps already done stay done.
template <class F> void quietly(const char *method, DocumentPart &part, bool opened, TWordDocument *doc, F &&steps)
{
    // With no document open the steps are skipped without a log line, and the document is not
    // entered.
    if (!opened || !doc)
        return;
    try {
        // Entering sits inside the try, so a refusal there is logged like a failed step. The gate
        // is held until the last step is done.
        const auto gate = part.EnterDocument();
        steps();
    } catch (const std::exception &e) {
        qCInfo(lcHost) << method << "stopped:" << MessageOf(e);
    }
}

} // namespace

// Appends one row at the table's end. The new row becomes the part's current range and goes to the
// clipboard.
void DocumentPart::wdfAddRow(int TblNo)
{
    quietly("wdfAddRow", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        tableOf(d->FwdfWordDoc, TblNo).Rows().Add();
        // Counted after the row was added, so n is the new row's own number.
        const int n = rowCount(d->FwdfWordDoc, TblNo);
        d->FwdfRange = rowRange(d->FwdfWordDoc, TblNo, n);
        d->FwdfRange.Copy();
    });
}

void DocumentPart::wdfAddRowCopy(int TblNo)
{
    quietly("wdfAddRowCopy", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        const SelectionKept kept(d->FwdfWordDoc->document());
        // Counting the rows and taking the last changes no table: one look-up.
        const auto rows = tableOf(d->FwdfWordDoc, TblNo).Rows();
        d->FwdfRange = rows.Item(rows.Count()).Range();
        d->FwdfRange.Copy();
        // Past the last row, so that the paste appends the copy and does not overwrite the row it
        // came from.
        d->FwdfRange.Move(wdRow, 1);
        d->FwdfRange.Paste();
    });
}

void DocumentPart::wdfAddTitleRowCopy(int TblNo)
{
    quietly("wdfAddTitleRowCopy", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        const SelectionKept kept(d->FwdfWordDoc->document());
        const auto rows = tableOf(d->FwdfWordDoc, TblNo).Rows();
        // Row 1 supplies the content; the last row only supplies the place where it is pasted.
        Range title = rows.Item(1).Range();
        d->FwdfRange = rows.Item(rows.Count()).Range();
        title.Copy();
        d->FwdfRange.Move(wdRow, 1);
        d->FwdfRange.Paste();
    });
}

// Row is a number of rows here, not a position: the table's last Row rows are repeated below
// themselves, and the repeat is emptied.
void DocumentPart::wdfAddRowEx(int TblNo, int Row)
{
    quietly("wdfAddRowEx", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        const SelectionKept kept(d->FwdfWordDoc->document());
        const int n = rowCount(d->FwdfWordDoc, TblNo);
        // First row of the last block: 10 rows with a block of 3 give 10 - 3 + 1 = 8, so rows 8 to
        // 10 are copied.
        int s = n - Row + 1;
        Range block = blockRange(d->FwdfWordDoc, TblNo, s, wdRow, Row);
        block.Copy();
        block.Paste();
        // On to the second copy: in the same example s becomes 11, and rows 11 to 13 are emptied
        // while 8 to 10 keep their content.
        s += Row;
        blockRange(d->FwdfWordDoc, TblNo, s, wdRow, Row).Delete();
        d->FwdfRange = blockRange(d->FwdfWordDoc, TblNo, s, wdRow, Row);
        d->FwdfRange.Copy();
    });
}

void DocumentPart::wdfClearRow(int TblNo, int ARow)
{
    quietly("wdfClearRow", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        d->FwdfRange = rowRange(d->FwdfWordDoc, TblNo, ARow);
        // Deleting a range of cells empties them and leaves the row standing, which is why the
        // same row number is looked up again below. Removing a row takes Rows().Delete().
        d->FwdfRange.Delete();
        d->FwdfRange = rowRange(d->FwdfWordDoc, TblNo, ARow);
        d->FwdfRange.Copy();
    });
}

void DocumentPart::wdfClearRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt)
{
    quietly("wdfClearRowEx", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        const LogicalBlock b = logicalBlockOf(ARow, InnerRowCnt, TitleRowCnt);
        Range first = tableOf(d->FwdfWordDoc, TblNo).Cell(b.firstRow, 1);
        // Selected before the range grows, so the user's selection ends up in the block's first
        // cell, not over the whole block.
        first.Select();
        first.MoveEnd(b.unit, b.count);
        first.Delete();
        d->FwdfRange = blockRange(d->FwdfWordDoc, TblNo, b.firstRow, b.unit, b.count);
        d->FwdfRange.Copy();
    });
}

void DocumentPart::wdfDeleteRow(int TblNo, int ARow)
{
    quietly("wdfDeleteRow", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        d->FwdfRange = rowRange(d->FwdfWordDoc, TblNo, ARow);
        // Copied while the row still exists: the clipboard keeps its content after the row is
        // gone.
        d->FwdfRange.Copy();
        d->FwdfRange.Rows().Delete();
    });
}

void DocumentPart::wdfDeleteRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt)
{
    quietly("wdfDeleteRowEx", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        const LogicalBlock b = logicalBlockOf(ARow, InnerRowCnt, TitleRowCnt);
        // Unit and count both come from the logical block, so they have to be passed on together;
        // the unit is not assumed to be a row.
        d->FwdfRange = blockRange(d->FwdfWordDoc, TblNo, b.firstRow, b.unit, b.count);
        d->FwdfRange.Copy();
        d->FwdfRange.Rows().Delete();
    });
}

void DocumentPart::wdfInsertRow(int TblNo, int ARow, int Direction)
{
    quietly("wdfInsertRow", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        const SelectionKept kept(d->FwdfWordDoc->document());
        Range r = rowRange(d->FwdfWordDoc, TblNo, ARow);
        r.Copy();
        // Zero counts as below here, unlike in wdfInsertRowEx, where it inserts nothing.
        r.Move(wdRow, Direction < 0 ? -1 : 1);
        r.Paste();
        // The pasted copy brings the row's layout along with its text; only the text is taken out
        // again.
        r.Delete();
        // The blank row's number: for ARow 4 it is 4 when inserted above, as the old row moves
        // down to 5, and 5 when inserted below.
        const int k = Direction < 0 ? ARow : ARow + 1;
        d->FwdfRange = rowRange(d->FwdfWordDoc, TblNo, k);
        d->FwdfRange.Copy();
    });
}

void DocumentPart::wdfInsertRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt, int Direction)
{
    // Heading rows are never duplicated.
    if (ARow <= TitleRowCnt)
        return;
    quietly("wdfInsertRowEx", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        const SelectionKept kept(d->FwdfWordDoc->document());
        int p = physicalRowOf(ARow, InnerRowCnt, TitleRowCnt);
        // Direction 0 inserts nothing: the existing block only becomes the current range and is
        // copied.
        if (Direction != 0) {
            Range block = blockRange(d->FwdfWordDoc, TblNo, p, wdRow, InnerRowCnt);
            block.Copy();
            block.Move(wdRow, Direction < 0 ? -1 : 1);
            block.Paste();
            block.Delete();
            if (Direction > 0)
                p += InnerRowCnt;
        }
        // p is now the first row of the blank block: with the source block at row 4 and two rows
        // to a block, it stays 4 above and becomes 6 below.
        d->FwdfRange = blockRange(d->FwdfWordDoc, TblNo, p, wdRow, InnerRowCnt);
        d->FwdfRange.Copy();
    });
}

bool DocumentPart::wdfGetSelectRowCol(int &ARow, int &ACol)
{
    // One physical row to each logical row, and no title rows.
    return wdfGetSelectRowColEx(ARow, ACol, 1, 0);
}

bool DocumentPart::wdfGetSelectRowColEx(int &ARow, int &ACol, int InnerRowCnt, int TitleRowCnt)
{
    if (!d->FwdfFileOpened || !d->FwdfWordApp)
        return false;
    // Errors from the engine reach the caller here.
    const auto gate = EnterDocument();
    const auto selection = d->FwdfWordApp->Selection();
    // Outside a table the answer is false, and ARow, ACol and the current range keep their values.
    if (selection.Information(engine::Word::wdWithInTable) != engine::Word::wdTrue)
        return false;
    // Both numbers are those of the selection's start, so a selection over several rows reports
    // its first one.
    const int row = selection.Information(engine::Word::wdStartOfRangeRowNumber);
    const int col = selection.Information(engine::Word::wdStartOfRangeColumnNumber);
    d->FwdfRange = selection.Range();
    // Only the row is converted to a logical one; the column is passed on as the engine counts it.
    ARow = logicalRowOf(row, InnerRowCnt, TitleRowCnt);
    ACol = col;
    return true;
}

void DocumentPart::wdfPutCellText(int TblNo, int Row, int Col, const QString &StrText)
{
    quietly("wdfPutCellText", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        d->FwdfRange = tableOf(d->FwdfWordDoc, TblNo).Cell(Row, Col);
        // Replaces the cell's whole text; nothing is appended to what was there.
        d->FwdfRange.setText(StrText);
    });
}

QString DocumentPart::wdfGetCellText(int TblNo, int Row, int Col)
{
    // Stays empty when no document is open or the engine refuses the cell, so a caller cannot tell
    // a failed read from an empty cell.
    QString result;
    quietly("wdfGetCellText", *this, d->FwdfFileOpened, d->FwdfWordDoc, [&] {
        d->FwdfRange = tableOf(d->FwdfWordDoc, TblNo).Cell(Row, Col);
        const QString s = d->FwdfRange.Text();
        // Drops the last character, which closes the cell's text: size 3 yields the first 2. An
        // empty text stays empty, as left(-1) returns the whole string.
        result = s.left(s.size() - 1);
    });
    return result;
}

} // namespace wordhost

#pragma once
// Private to the engine layer: what the table, row and table-range handles hold.
#include "engine/model/WordTables.h"
#include "engine/uno/ShapeImpl.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <vector>

namespace engine {

// The place of a range in a table. Rows and columns count from 0; a column is
// the index of a cell within its row, as the engine names cells ("B3" is the
// second cell of the third row), so rows of merged cells have fewer of them.
struct Word::Range::TablePart {
    enum class Kind { Cells, Rows, Point };
    std::weak_ptr<uno::UnoSession> session;
    uno::Reference<uno::css::frame::XModel> model;
    uno::Reference<uno::css::text::XTextTable> table;
    Kind kind = Kind::Rows;
    // Rows: whole rows first..last. Cells: row first, cells firstCol..lastCol.
    // Point: the place before row first (the row count: after the last row).
    sal_Int32 first = 0;
    sal_Int32 last = 0;
    sal_Int32 firstCol = 0;
    sal_Int32 lastCol = 0;
};

struct Word::Table::Impl {
    std::weak_ptr<uno::UnoSession> session;
    uno::Reference<uno::css::frame::XModel> model;
    uno::Reference<uno::css::text::XTextTable> table;
};

struct Word::Tables::Impl {
    std::weak_ptr<uno::UnoSession> session;
    uno::Reference<uno::css::frame::XModel> model;
};

namespace uno {

// The engine's name of a cell (0-based column and row): "A1", "b3", "AB12".
rtl::OUString cellName(sal_Int32 col, sal_Int32 row);
// Column and row (0-based) of a top-level cell's name; false for a name that is
// not one ("A1.1.1", the parts of a split cell).
bool parseCellName(const rtl::OUString &name, sal_Int32 &col, sal_Int32 &row);
// The cells of a row (0-based), in the order the engine names them: fewer than
// the table's columns where cells are merged, none for a row past the table.
std::vector<Reference<css::table::XCell>> rowCells(const Reference<css::text::XTextTable> &table, sal_Int32 row);
// The cell at (col, row); EngineError when the table has none there.
Reference<css::table::XCell> cellAt(const Reference<css::text::XTextTable> &table, sal_Int32 col, sal_Int32 row);

Word::Range makeTableRange(const Word::Range::TablePart &part);
Word::Range makeCellRange(const std::weak_ptr<UnoSession> &s, const Reference<css::frame::XModel> &model,
    const Reference<css::text::XTextTable> &table, sal_Int32 col, sal_Int32 row);
// Whether Information's item is one of the table items, and its answer for the
// stretch between two places.
bool isTableInformation(int type);
int tableInformation(
    const Reference<css::text::XTextRange> &start, const Reference<css::text::XTextRange> &end, int type);
// The cells fromCol..toCol of rows first..last (0-based) as the engine's cell range.
Reference<css::table::XCellRange> wholeRowsRange(const Reference<css::text::XTextTable> &table, sal_Int32 first,
    sal_Int32 last, sal_Int32 fromCol, sal_Int32 toCol);
// What the clipboard's rows know of the table they were copied from follows
// the rows this layer inserts into a table and removes from it.
void rowsInserted(const Reference<css::text::XTextTable> &table, sal_Int32 at, sal_Int32 count);
void beforeRowsRemoved(const Reference<css::text::XTextTable> &table);
// Delete of a range in a table: the content of the covered cells.
void clearTableRange(const Word::Range &r);
// The part of a range in a table; EngineError for one that is not in a table.
Word::Range::TablePart &tablePartOf(const Word::Range &r);

} // namespace uno
} // namespace engine

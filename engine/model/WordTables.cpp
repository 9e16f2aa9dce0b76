/*
 * Maps 1-based table, row and cell requests onto the engine's text tables, whose cells are looked
 * up by name. Places inside a table are kept as a TablePart: a kind (whole rows, cells of one row,
 * or a point between rows) with 0-based inclusive row and column bounds. Document.Tables leads to
 * a Table, which gives Rows collections and cell ranges; these copy the part, and Move and MoveEnd
 * then change a range's part in place. Bounds are checked against the table as it is at the time
 * of the call, because rows may have come or gone since the part was made.
 */
#include "engine/model/WordTables.h"
#include "engine/uno/Access.h"
#include "engine/uno/DocumentImpl.h"
#include "engine/uno/TableImpl.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include <algorithm>

namespace engine {

using namespace uno;
using namespace uno::css;

namespace {

// Cells are named by a column made of the letters A–Z then a–z (52 digits),
// followed by the row number.
constexpr sal_Int32 ColumnDigits = 52;

const QString NoSuchMember = QStringLiteral("要求されたコレクションのメンバーが存在しません．");
const QString NotInTable = QStringLiteral("範囲が表の中にありません．");
const QString PastTheTable = QStringLiteral("範囲が表の外に出ます．");
const QString BadUnit = QStringLiteral("この単位では範囲を動かせません．");

// Gives 0 to 25 for A–Z and 26 to 51 for a–z, the inverse of the letter choice in cellName. The -1
// for other characters is what ends the letter part in parseCellName.
int columnDigit(sal_Unicode c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    return -1;
}

sal_Int32 rowCount(const Reference<text::XTextTable> &table)
{
    return table->getRows()->getCount();
}

// The null test has to come first, as the session is read through the handle. The text in `what`
// is UTF-8 and names the kind of handle that is missing.
template <class I> const I &live(const std::shared_ptr<I> &d, const char *what)
{
    if (!d)
        throw EngineError(QString::fromUtf8(what));
    liveOrThrow(d->session);
    return *d;
}

} // namespace

// Takes 0-based numbers: column 0, row 0 is "A1", column 51 is "z" and column 52 is "AA".
// parseCellName is the inverse, so the two must change together.
rtl::OUString uno::cellName(sal_Int32 col, sal_Int32 row)
{
    rtl::OUString letters;
    sal_Int32 n = col;
    while (true) {
        const sal_Int32 digit = n % ColumnDigits;
        const sal_Unicode letter = sal_Unicode(digit < 26 ? 'A' + digit : 'a' + digit - 26);
        letters = rtl::OUString(&letter, 1) + letters;
        n -= digit;
        if (n == 0)
            break;
        // The letters have no zero digit, hence the minus one. For column 53 the first pass writes
        // B (53 % 52 = 1) and leaves 52; 52 / 52 - 1 = 0 then writes A in front, giving "AB".
        // Without it the result would be "BB".
        n = n / ColumnDigits - 1;
    }
    return letters + rtl::OUString::number(row + 1);
}

// Returns false for a name that is not letters followed by a row number of at least 1. In that
// case col and row keep the caller's values, which placeOf relies on for its -1 defaults.
bool uno::parseCellName(const rtl::OUString &name, sal_Int32 &col, sal_Int32 &row)
{
    sal_Int32 i = 0, c = -1;
    // Starting from -1 undoes the minus one in cellName. For "AB", A gives (-1 + 1) * 52 + 0 = 0,
    // then B gives (0 + 1) * 52 + 1 = 53.
    for (; i < name.getLength() && columnDigit(name[i]) >= 0; ++i)
        c = (c + 1) * ColumnDigits + columnDigit(name[i]);
    if (i == 0 || i == name.getLength())
        return false;
    sal_Int32 r = 0;
    for (; i < name.getLength(); ++i) {
        // The limit is tested before multiplying, so the row number cannot overflow: the largest
        // value let through, 214748363, becomes at most 2147483639.
        if (name[i] < '0' || name[i] > '9' || r > SAL_MAX_INT32 / 10 - 1)
            return false; // a part of a split cell, or no name of ours
        r = r * 10 + (name[i] - '0');
    }
    if (r < 1)
        return false;
    col = c;
    row = r - 1;
    return true;
}

// Collects cells from column 0 up to the first name the table has no cell for, so rows of
// different widths each give their own count. A row past the table gives an empty list, not an
// error.
std::vector<Reference<table::XCell>> uno::rowCells(const Reference<text::XTextTable> &table, sal_Int32 row)
{
    // Asked cell by cell: the list of all cell names grows with the table.
    std::vector<Reference<table::XCell>> cells;
    if (row < 0)
        return cells;
    for (sal_Int32 col = 0;; ++col) {
        Reference<table::XCell> cell = table->getCellByName(cellName(col, row));
        if (!cell.is())
            return cells;
        cells.push_back(cell);
    }
}

// Turns an absent cell into an EngineError, so callers get a usable reference. Negative numbers,
// as from Cell(0, 1), are refused before a name is built from them.
Reference<table::XCell> uno::cellAt(const Reference<text::XTextTable> &table, sal_Int32 col, sal_Int32 row)
{
    Reference<table::XCell> cell;
    if (col >= 0 && row >= 0)
        cell = table->getCellByName(cellName(col, row));
    if (!cell.is())
        throw EngineError(NoSuchMember);
    return cell;
}

// The range gets a session but no text, so text operations on it are refused, while Delete looks
// at the table part first and empties cells instead. The part is copied: moving this range does
// not move the row it came from.
Word::Range uno::makeTableRange(const Word::Range::TablePart &part)
{
    Word::Range r;
    Access::d(r) = std::make_shared<Word::Range::Impl>();
    Access::d(r)->session = part.session;
    Access::table(r) = std::make_shared<Word::Range::TablePart>(part);
    return r;
}

// Unlike a row range, this one carries both the cell's text and a table part, so it can be edited
// as text as well as moved or widened. A missing cell throws before anything is made.
Word::Range uno::makeCellRange(const std::weak_ptr<UnoSession> &s, const Reference<frame::XModel> &model,
    const Reference<text::XTextTable> &table, sal_Int32 col, sal_Int32 row)
{
    Reference<text::XText> text(cellAt(table, col, row), UNO_QUERY_THROW);
    Word::Range r = makeRange(s, text);
    Word::Range::TablePart part;
    part.session = s;
    part.model = model;
    part.table = table;
    part.kind = Word::Range::TablePart::Kind::Cells;
    part.first = part.last = row;
    part.firstCol = part.lastCol = col;
    Access::table(r) = std::make_shared<Word::Range::TablePart>(part);
    return r;
}

// Returns the range's own part, not a copy, even from a const range; Move and MoveEnd write
// through this reference.
Word::Range::TablePart &uno::tablePartOf(const Word::Range &r)
{
    if (!Access::table(r))
        throw EngineError(NotInTable);
    liveOrThrow(Access::table(r)->session);
    return *Access::table(r);
}

// ---- Document.Tables

Word::Tables Word::Document::Tables() const
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    auto s = d->live();
    Word::Tables t;
    Access::d(t) = std::make_shared<Word::Tables::Impl>();
    Access::d(t)->session = s;
    Access::d(t)->model = d->model;
    return t;
}

namespace {

// The body's tables in reading order: the tables supplier gives them in the
// order they were made. Stops after `wanted` (all when 0).
std::vector<Reference<text::XTextTable>> bodyTables(const Word::Tables::Impl &t, sal_Int32 wanted)
{
    // Walking the body's own content finds only tables standing directly in it; a table nested in
    // a cell is not listed.
    std::vector<Reference<text::XTextTable>> out;
    Reference<text::XText> body = Reference<text::XTextDocument>(t.model, UNO_QUERY_THROW)->getText();
    Reference<container::XEnumeration> e
        = Reference<container::XEnumerationAccess>(body, UNO_QUERY_THROW)->createEnumeration();
    while (e->hasMoreElements()) {
        Reference<lang::XServiceInfo> info(e->nextElement(), UNO_QUERY);
        if (info.is() && info->supportsService("com.sun.star.text.TextTable")) {
            out.emplace_back(info, UNO_QUERY_THROW);
            // The size is at least 1 here, so a `wanted` of 0 never matches and the walk runs to
            // the end.
            if (sal_Int32(out.size()) == wanted)
                break;
        }
    }
    return out;
}

} // namespace

int Word::Tables::Count() const
{
    const auto &t = live(d, "表の一覧がありません．");
    return guarded([&] { return int(bodyTables(t, 0).size()); });
}

Word::Table Word::Tables::Item(int index) const
{
    const auto &t = live(d, "表の一覧がありません．");
    // Must be refused before the search: 0 would mean "all" to bodyTables, and back() would then
    // give the last table, or read an empty list.
    if (index < 1)
        throw EngineError(NoSuchMember);
    Word::Table table;
    Access::d(table) = std::make_shared<Word::Table::Impl>();
    Access::d(table)->session = t.session;
    Access::d(table)->model = t.model;
    Access::d(table)->table = guarded([&] {
        auto all = bodyTables(t, index);
        if (sal_Int32(all.size()) < index)
            throw EngineError(NoSuchMember);
        // The walk stops once `index` tables are found, so the last one found is the one asked
        // for.
        return all.back();
    });
    return table;
}

// ---- Table, Rows, Row

Word::Rows Word::Table::Rows() const
{
    const auto &t = live(d, "表がありません．");
    Word::Rows rows;
    Access::d(rows) = std::make_shared<Range::TablePart>();
    Access::d(rows)->session = t.session;
    Access::d(rows)->model = t.model;
    Access::d(rows)->table = t.table;
    Access::d(rows)->kind = Range::TablePart::Kind::Rows;
    Access::d(rows)->first = 0;
    Access::d(rows)->last = -1; // every row the table has at the time
    return rows;
}

Word::Range Word::Table::Cell(int row, int col) const
{
    const auto &t = live(d, "表がありません．");
    return guarded([&] { return makeCellRange(t.session, t.model, t.table, col - 1, row - 1); });
}

namespace {

// The rows a collection covers now: a table's own collection follows its changes.
std::pair<sal_Int32, sal_Int32> coveredRows(const Word::Range::TablePart &p)
{
    if (p.kind == Word::Range::TablePart::Kind::Point)
        throw EngineError(QStringLiteral("範囲に行がありません．"));
    // A negative last row stands for the table's current end, so the result must be worked out
    // afresh after rows are added or removed.
    const sal_Int32 last = p.last < 0 ? rowCount(p.table) - 1 : p.last;
    return {p.first, last};
}

} // namespace

int Word::Rows::Count() const
{
    const auto &p = live(d, "行の一覧がありません．");
    return guarded([&] {
        const auto [first, last] = coveredRows(p);
        return int(last - first + 1);
    });
}

Word::Row Word::Rows::Item(int index) const
{
    const auto &p = live(d, "行の一覧がありません．");
    return guarded([&] {
        const auto [first, last] = coveredRows(p);
        if (index < 1 || index > last - first + 1)
            throw EngineError(NoSuchMember);
        Word::Row row;
        Access::d(row) = std::make_shared<Range::TablePart>(p);
        Access::d(row)->kind = Range::TablePart::Kind::Rows;
        // Index 1 is the collection's first row, not the table's: in a collection covering rows 2
        // to 4 (0-based), Item(2) gives row 3.
        Access::d(row)->first = Access::d(row)->last = first + index - 1;
        return row;
    });
}

// Appends at the end of the table even when the collection covers only some of its rows. A
// collection with fixed bounds does not grow to take in the new row; a table's own does.
Word::Row Word::Rows::Add()
{
    const auto &p = live(d, "行の一覧がありません．");
    return guarded([&] {
        // The engine gives a row appended this way the last row's format.
        const sal_Int32 n = rowCount(p.table);
        p.table->getRows()->insertByIndex(n, 1);
        // Reported only once the engine has made the row, so a failed insertion is not announced.
        rowsInserted(p.table, n, 1);
        Word::Row row;
        Access::d(row) = std::make_shared<Range::TablePart>(p);
        Access::d(row)->first = Access::d(row)->last = n;
        return row;
    });
}

void Word::Rows::Delete()
{
    const auto &p = live(d, "行の一覧がありません．");
    guarded([&] {
        const auto [first, last] = coveredRows(p);
        // Fixed bounds may be out of date after other deletions; nothing is announced or removed
        // unless all the rows still exist.
        if (first < 0 || last >= rowCount(p.table) || last < first)
            throw EngineError(NoSuchMember);
        // Has to run while the rows are still in the table.
        beforeRowsRemoved(p.table);
        p.table->getRows()->removeByIndex(first, last - first + 1);
    });
}

Word::Range Word::Row::Range() const
{
    const auto &p = live(d, "行がありません．");
    return makeTableRange(p);
}

// ---- ranges in tables

Word::Rows Word::Range::Rows() const
{
    const auto &p = tablePartOf(*this);
    Word::Rows rows;
    Access::d(rows) = std::make_shared<TablePart>(p);
    Access::d(rows)->kind = TablePart::Kind::Rows;
    return rows;
}

// Collapses the range to a point before a row. From rows 1 to 2 (0-based), a count of 1 gives 2 +
// 1 = 3, just after the range, and -1 gives 1 - 1 + 1 = 1, its own start.
int Word::Range::Move(int unit, int count)
{
    auto &p = tablePartOf(*this);
    if (unit != wdRow || count == 0)
        throw EngineError(BadUnit);
    guarded([&] {
        const sal_Int32 to = count > 0 ? p.last + count : p.first + count + 1;
        // Equal to the row count is allowed: that point lies just after the table. The test
        // precedes the writes, so a refused move leaves the range as it was.
        if (to < 0 || to > rowCount(p.table))
            throw EngineError(PastTheTable);
        p.kind = TablePart::Kind::Point;
        p.first = p.last = to;
        p.firstCol = p.lastCol = 0;
    });
    // A point has no text of its own.
    d->text.clear();
    d->cursor.clear();
    return count;
}

// Only widens: a count below 1 or a point is refused. The new end is checked before it is stored,
// so an error leaves the bounds unchanged.
int Word::Range::MoveEnd(int unit, int count)
{
    auto &p = tablePartOf(*this);
    if (p.kind == TablePart::Kind::Point || count < 1)
        throw EngineError(BadUnit);
    guarded([&] {
        if (unit == wdRow) {
            // From a cell the end takes in whole rows, the cell's own first.
            const sal_Int32 last = p.kind == TablePart::Kind::Cells ? p.first + count - 1 : p.last + count;
            if (last >= rowCount(p.table))
                throw EngineError(PastTheTable);
            p.kind = TablePart::Kind::Rows;
            p.last = last;
        } else if (unit == wdCell && p.kind == TablePart::Kind::Cells) {
            // Columns are 0-based: in a row of three cells, a range ending at column 1 can grow by
            // one but not by two.
            if (p.lastCol + count >= sal_Int32(rowCells(p.table, p.first).size()))
                throw EngineError(PastTheTable);
            p.lastCol += count;
        } else {
            throw EngineError(BadUnit);
        }
    });
    // The text held was that of a single cell and no longer matches the widened range.
    d->text.clear();
    d->cursor.clear();
    return count;
}

void uno::clearTableRange(const Word::Range &r)
{
    using TablePart = Word::Range::TablePart;
    const auto &p = tablePartOf(r);
    guarded([&] {
        if (p.kind == TablePart::Kind::Point)
            return;
        // Checked before the loop, so an outdated range fails without having emptied some of its
        // rows.
        if (p.last >= rowCount(p.table))
            throw EngineError(PastTheTable);
        for (sal_Int32 row = p.first; row <= p.last; ++row) {
            const auto cells = rowCells(p.table, row);
            const bool whole = p.kind == TablePart::Kind::Rows;
            const sal_Int32 from = whole ? 0 : p.firstCol;
            // The end is cut to the cells this row really has, so indexing stays inside the list;
            // with no cells the end is -1 and the loop does nothing.
            const sal_Int32 to = whole ? sal_Int32(cells.size()) - 1 : std::min(p.lastCol, sal_Int32(cells.size()) - 1);
            // Emptied, a cell keeps the format of its first paragraph.
            for (sal_Int32 col = from; col <= to; ++col)
                Reference<text::XText>(cells[size_t(col)], UNO_QUERY_THROW)->setString(rtl::OUString());
        }
    });
}

// Keep this list in step with both switches below: Range::Information treats any accepted type it
// does not name as wdEndOfRangeColumnNumber.
bool uno::isTableInformation(int type)
{
    switch (type) {
    case Word::wdWithInTable:
    case Word::wdStartOfRangeRowNumber:
    case Word::wdEndOfRangeRowNumber:
    case Word::wdStartOfRangeColumnNumber:
    case Word::wdEndOfRangeColumnNumber: return true;
    default: return false;
    }
}

namespace {

// Numbers are 0-based here; -1 means unknown, which can go together with inTable being true.
struct PlaceInTable {
    bool inTable = false;
    sal_Int32 col = -1, row = -1;
};

// The table cell a place lies in, from the engine's own answer; a place in a part
// of a split cell counts as in the table, with no row or column.
PlaceInTable placeOf(const Reference<text::XTextRange> &at)
{
    PlaceInTable p;
    Reference<beans::XPropertySet> props(at, UNO_QUERY);
    if (!props.is())
        return p;
    Reference<beans::XPropertySet> cell(props->getPropertyValue("Cell"), UNO_QUERY);
    if (!cell.is())
        return p;
    p.inTable = true;
    rtl::OUString name;
    cell->getPropertyValue("CellName") >>= name;
    // The result is ignored on purpose: a name that cannot be read leaves both numbers at -1.
    parseCellName(name, p.col, p.row);
    return p;
}

} // namespace

int uno::tableInformation(const Reference<text::XTextRange> &start, const Reference<text::XTextRange> &end, int type)
{
    // Only the two end items look at the end; wdWithInTable is judged by the start alone.
    const bool atEnd = type == Word::wdEndOfRangeRowNumber || type == Word::wdEndOfRangeColumnNumber;
    const PlaceInTable p = placeOf(atEnd ? end : start);
    switch (type) {
    case Word::wdWithInTable: return p.inTable ? Word::wdTrue : 0;
    case Word::wdStartOfRangeRowNumber:
    case Word::wdEndOfRangeRowNumber: return p.inTable && p.row >= 0 ? int(p.row + 1) : -1;
    case Word::wdStartOfRangeColumnNumber:
    case Word::wdEndOfRangeColumnNumber: return p.inTable && p.col >= 0 ? int(p.col + 1) : -1;
    default: throw EngineError(QStringLiteral("この情報は得られません．"));
    }
}

int Word::Range::Information(int type) const
{
    if (!isTableInformation(type))
        throw EngineError(QStringLiteral("この情報は得られません．"));
    // Without a table part the engine is asked where the text lies; with one, the answer comes
    // from the stored bounds.
    if (!table) {
        // A stretch of a text (the selection's, a bookmark's), or a whole text.
        if (!d || !d->text.is())
            throw EngineError(QStringLiteral("範囲がありません．"));
        liveOrThrow(d->session);
        return guarded([&] {
            if (d->span.is())
                return tableInformation(d->span->getStart(), d->span->getEnd(), type);
            return tableInformation(d->text->getStart(), d->text->getEnd(), type);
        });
    }
    const auto &p = tablePartOf(*this);
    return guarded([&] {
        const bool point = p.kind == TablePart::Kind::Point;
        switch (type) {
        // A point moved past the last row is outside the table, though it still carries a table
        // part.
        case wdWithInTable: return point && p.first >= rowCount(p.table) ? 0 : wdTrue;
        case wdStartOfRangeRowNumber: return int(p.first + 1);
        case wdEndOfRangeRowNumber: return int(p.last + 1);
        case wdStartOfRangeColumnNumber: return p.kind == TablePart::Kind::Cells ? int(p.firstCol + 1) : 1;
        default: // wdEndOfRangeColumnNumber
            if (p.kind == TablePart::Kind::Cells)
                return int(p.lastCol + 1);
            // Whole rows end at the last row's own cell count, since rows may differ in width.
            return point ? 1 : int(rowCells(p.table, p.last).size());
        }
    });
}

} // namespace engine

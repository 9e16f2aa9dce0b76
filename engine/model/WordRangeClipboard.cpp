// Copying and pasting table rows through the desktop's clipboard. The engine's
// own commands do the clipboard work, so that another program sees what was
// copied; what those commands leave out of a pasted row (cell shading, borders,
// row height) is carried over from the rows this layer copied.
#include "engine/EngineLog.h"
#include "engine/model/WordTables.h"
#include "engine/uno/Access.h"
#include "engine/uno/DocumentImpl.h"
#include "engine/uno/TableImpl.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

using namespace uno;
using namespace uno::css;
using Part = Word::Range::TablePart;

namespace {

// What the engine's row paste leaves out, and what rows of one table usually
// differ in; the distances to the borders are the table's own.
const char *const RowFormat[] = {"Height", "IsAutoHeight", "BackColor"};
const char *const CellFormat[] = {"BackColor", "LeftBorder", "RightBorder", "TopBorder", "BottomBorder", "VertOrient"};

struct RowFormatCopy {
    std::vector<Any> row;
    std::vector<std::vector<Any>> cells;
};

// The rows last put on the clipboard by this layer, with the engine and table
// they came from. One per program, as the clipboard is one. Their format is
// read only when a paste needs it: rows the engine inserts next to a row take
// that row's format, so a row pasted beside itself needs none of it.
struct CopiedRowsState {
    std::uint64_t serial = 0; // one per copy
    std::weak_ptr<UnoSession> session;
    Reference<text::XTextTable> table;
    bool wholeRows = false;
    // Where the copied rows lie now, while `where` holds: the table then has
    // `tableRows` rows, and nothing but this layer has moved them.
    bool where = false;
    sal_Int32 first = 0, last = 0, tableRows = 0;
    sal_Int32 cellsOfLast = 0; // the cells of the last copied row
    std::optional<std::vector<RowFormatCopy>> format;
};

// No engine call is made with the lock held: a stuck engine would hold it.
struct CopiedRows {
    std::mutex mutex;
    CopiedRowsState state;
};

CopiedRows &copied()
{
    // Never destroyed: what it holds of the engine is not released after the
    // engine's bridge has gone with the program's end.
    static CopiedRows &c = *new CopiedRows;
    return c;
}

CopiedRowsState copiedNow()
{
    auto &c = copied();
    std::lock_guard lock(c.mutex);
    return c.state;
}

// Changes the record, unless another copy has replaced it meanwhile.
template <class F> void updateCopied(std::uint64_t serial, F &&f)
{
    auto &c = copied();
    std::lock_guard lock(c.mutex);
    if (c.state.serial == serial)
        f(c.state);
}

template <size_t N> std::vector<Any> read(const Reference<beans::XPropertySet> &ps, const char *const (&names)[N])
{
    std::vector<Any> values;
    for (size_t i = 0; i < N; ++i)
        values.push_back(ps->getPropertyValue(rtl::OUString::createFromAscii(names[i])));
    return values;
}

// Sets the values that differ from what the row has; each set costs the engine
// a new layout of the table.
template <size_t N>
void write(const Reference<beans::XPropertySet> &ps, const char *const (&names)[N], const std::vector<Any> &values,
    const std::vector<Any> &now)
{
    for (size_t i = 0; i < values.size() && i < N && i < now.size(); ++i)
        if (now[i] != values[i])
            ps->setPropertyValue(rtl::OUString::createFromAscii(names[i]), values[i]);
}

Reference<beans::XPropertySet> rowProps(const Reference<text::XTextTable> &table, sal_Int32 row)
{
    return Reference<beans::XPropertySet>(table->getRows()->getByIndex(row), UNO_QUERY_THROW);
}

RowFormatCopy formatOfRow(const Reference<text::XTextTable> &table, sal_Int32 row)
{
    RowFormatCopy f;
    f.row = read(rowProps(table, row), RowFormat);
    for (const auto &cell : rowCells(table, row))
        f.cells.push_back(read(Reference<beans::XPropertySet>(cell, UNO_QUERY_THROW), CellFormat));
    return f;
}

// Gives a row the format `want`; `now` is the row's format as the engine made it.
void applyFormat(const Reference<text::XTextTable> &table, sal_Int32 row, const RowFormatCopy &want,
    const RowFormatCopy &now)
{
    if (want.row != now.row)
        write(rowProps(table, row), RowFormat, want.row, now.row);
    if (want.cells == now.cells)
        return;
    const auto cells = rowCells(table, row);
    const size_t n = std::min({want.cells.size(), now.cells.size(), cells.size()});
    for (size_t col = 0; col < n; ++col)
        if (want.cells[col] != now.cells[col])
            write(Reference<beans::XPropertySet>(cells[col], UNO_QUERY_THROW), CellFormat, want.cells[col],
                now.cells[col]);
}

// Reads the copied rows' format while they are known to lie where they were
// copied, and keeps it with the record. False when they are not.
bool readCopiedFormat(CopiedRowsState &c)
{
    if (c.format)
        return true;
    std::vector<RowFormatCopy> format;
    try {
        if (!c.where || c.table->getRows()->getCount() != c.tableRows)
            return false;
        for (sal_Int32 row = c.first; row <= c.last; ++row)
            format.push_back(formatOfRow(c.table, row));
    } catch (const uno::RuntimeException &e) {
        // The table went (its document was closed, the user removed it): the
        // rows are pasted without their format.
        qCInfo(lcEngine) << "the copied rows' format could not be read:" << toQ(e.Message);
        return false;
    }
    c.format = format;
    updateCopied(c.serial, [&](CopiedRowsState &now) { now.format = std::move(format); });
    return true;
}

// Whole rows, or the part's cells, as the engine's cell range; `tableRows` and
// `cellsOfLast` tell what the range was made from.
Reference<table::XCellRange> cellRangeOf(const Part &p, sal_Int32 *tableRows = nullptr, sal_Int32 *cellsOfLast = nullptr)
{
    const sal_Int32 count = p.table->getRows()->getCount();
    if (p.first < 0 || p.last < p.first || p.last >= count)
        throw EngineError(QStringLiteral("範囲が表の外に出ます．"));
    const bool whole = p.kind == Part::Kind::Rows;
    const sal_Int32 cells = whole ? sal_Int32(rowCells(p.table, p.last).size()) : 0;
    const sal_Int32 from = whole ? 0 : p.firstCol;
    const sal_Int32 to = whole ? cells - 1 : p.lastCol;
    if (to < 0)
        throw EngineError(QStringLiteral("範囲にセルがありません．"));
    if (tableRows)
        *tableRows = count;
    if (cellsOfLast)
        *cellsOfLast = cells;
    return wholeRowsRange(p.table, p.first, p.last, from, to);
}

Reference<frame::XController> controllerOf(const Part &p)
{
    if (!p.model.is())
        throw EngineError(QStringLiteral("文書がありません．"));
    auto c = p.model->getCurrentController();
    if (!c.is())
        throw EngineError(QStringLiteral("文書が表示されていません．"));
    return c;
}

// One dispatch helper per engine: making one is a call into the engine. Kept
// like the record above, and made outside the lock.
Reference<frame::XDispatchHelper> dispatchHelper(const std::shared_ptr<UnoSession> &s)
{
    struct Kept {
        std::mutex mutex;
        std::weak_ptr<UnoSession> of;
        Reference<frame::XDispatchHelper> helper;
    };
    static Kept &kept = *new Kept;
    {
        std::lock_guard lock(kept.mutex);
        if (kept.helper.is() && kept.of.lock() == s)
            return kept.helper;
    }
    auto helper = frame::DispatchHelper::create(s->context());
    std::lock_guard lock(kept.mutex);
    kept.helper = helper;
    kept.of = s;
    return helper;
}

void dispatch(const Part &p, const Reference<frame::XController> &controller, const char *command)
{
    auto s = liveOrThrow(p.session);
    Reference<frame::XDispatchProvider> frame(controller->getFrame(), UNO_QUERY_THROW);
    dispatchHelper(s)->executeDispatch(frame, rtl::OUString::createFromAscii(command), rtl::OUString(), 0, {});
}

} // namespace

struct Word::SelectionKept::Impl {
    Reference<frame::XModel> model;
    Impl *outer = nullptr;
    // Found by the first step, put back at the end.
    bool found = false;
    Reference<view::XSelectionSupplier> sel;
    Any before;
};

namespace {

// The innermost SelectionKept of this thread.
thread_local Word::SelectionKept::Impl *t_kept = nullptr;

Word::SelectionKept::Impl *keptFor(const Reference<frame::XModel> &model)
{
    return t_kept && t_kept->model == model ? t_kept : nullptr;
}

// Runs f with the engine's selection moved for the clipboard commands, and puts
// the user's selection back afterwards: these methods select nothing.
template <class F> void withSelectionKept(const Part &p, F &&f)
{
    const auto controller = controllerOf(p);
    Reference<view::XSelectionSupplier> sel(controller, UNO_QUERY_THROW);
    if (auto *kept = keptFor(p.model)) {
        if (!kept->found) {
            kept->before = sel->getSelection();
            kept->sel = sel;
            kept->found = true;
        }
        f(controller, sel);
        return;
    }
    const Any before = sel->getSelection();
    try {
        f(controller, sel);
    } catch (...) {
        try {
            sel->select(before);
        } catch (const uno::Exception &e) {
            // The first error is the one that counts.
            qCInfo(lcEngine) << "the selection could not be put back:" << toQ(e.Message);
        }
        throw;
    }
    try {
        sel->select(before);
    } catch (const uno::Exception &) {
        // A selection that no longer exists (its rows went) stays where the command left it.
    }
}

void putCursorAtStartOf(const Reference<view::XSelectionSupplier> &sel, const Part &p, sal_Int32 row)
{
    Reference<text::XTextViewCursorSupplier> vcs(sel, UNO_QUERY_THROW);
    Reference<text::XText> cell(cellAt(p.table, 0, row), UNO_QUERY_THROW);
    vcs->getViewCursor()->gotoRange(cell->getStart(), false);
}

// What a paste at a place needs to know of the rows on the clipboard.
struct PasteSource {
    bool ours = false; // rows this layer copied in this engine
    bool sameTable = false;
    sal_Int32 rows = 0;
    // The copied row the engine takes the new rows' format from, when it is
    // one of them (-1: another row), and its cells.
    sal_Int32 formatRow = -1;
    sal_Int32 cells = -1;
};

PasteSource pasteSource(const CopiedRowsState &c, const Part &p, sal_Int32 at, sal_Int32 before)
{
    PasteSource src;
    if (!c.wholeRows || c.session.lock() != p.session.lock() || !c.table.is())
        return src;
    src.ours = true;
    src.rows = c.last - c.first + 1;
    src.sameTable = c.table == p.table;
    if (!src.sameTable || !c.where || c.tableRows != before)
        return src;
    // Rows inserted next to a row copy that row; appended ones, the last row.
    const sal_Int32 model = at == before ? before - 1 : at;
    if (model >= c.first && model <= c.last)
        src.formatRow = model - c.first;
    if (model == c.last)
        src.cells = c.cellsOfLast;
    return src;
}

// The rows this layer copied follow a change of their table: rows inserted
// above them move them down; rows inserted among them lose them.
void followInsert(CopiedRowsState &c, const Reference<text::XTextTable> &table, sal_Int32 at, sal_Int32 count)
{
    if (!c.where || c.table != table)
        return;
    c.tableRows += count;
    if (at > c.first && at <= c.last)
        c.where = false;
    else if (at <= c.first) {
        c.first += count;
        c.last += count;
    }
}

} // namespace

Word::SelectionKept::SelectionKept(const Document &doc) : d(std::make_unique<Impl>())
{
    if (const auto &i = Access::d(doc))
        d->model = i->model;
    d->outer = t_kept;
    t_kept = d.get();
}

Word::SelectionKept::~SelectionKept()
{
    t_kept = d->outer;
    if (!d->found)
        return;
    try {
        d->sel->select(d->before);
    } catch (const uno::Exception &e) {
        // A selection that no longer exists (its rows went) stays where the last step left it.
        qCInfo(lcEngine) << "the selection was not put back:" << toQ(e.Message);
    }
}

Reference<table::XCellRange> uno::wholeRowsRange(
    const Reference<text::XTextTable> &table, sal_Int32 first, sal_Int32 last, sal_Int32 fromCol, sal_Int32 toCol)
{
    const rtl::OUString name = cellName(fromCol, first) + ":" + cellName(toCol, last);
    return Reference<table::XCellRange>(table, UNO_QUERY_THROW)->getCellRangeByName(name);
}

void uno::rowsInserted(const Reference<text::XTextTable> &table, sal_Int32 at, sal_Int32 count)
{
    auto &c = copied();
    std::lock_guard lock(c.mutex);
    followInsert(c.state, table, at, count);
}

void uno::beforeRowsRemoved(const Reference<text::XTextTable> &table)
{
    // The copied rows may go: their format is read while they are there.
    CopiedRowsState c = copiedNow();
    if (c.table != table || !c.where)
        return;
    try {
        readCopiedFormat(c);
    } catch (const uno::Exception &e) {
        qCInfo(lcEngine) << "the copied rows' format could not be read:" << toQ(e.Message);
    }
    updateCopied(c.serial, [](CopiedRowsState &now) { now.where = false; });
}

void Word::Range::Copy() const
{
    const auto &p = tablePartOf(*this);
    if (p.kind == Part::Kind::Point)
        throw EngineError(QStringLiteral("範囲が空です．"));
    guarded([&] {
        sal_Int32 tableRows = 0, cellsOfLast = 0;
        withSelectionKept(p, [&](const Reference<frame::XController> &controller,
                                 const Reference<view::XSelectionSupplier> &sel) {
            sel->select(Any(cellRangeOf(p, &tableRows, &cellsOfLast)));
            dispatch(p, controller, ".uno:Copy");
        });
        auto &rec = copied();
        std::lock_guard lock(rec.mutex);
        auto &c = rec.state;
        ++c.serial;
        c.session = p.session;
        c.table = p.table;
        c.wholeRows = p.kind == Part::Kind::Rows;
        c.where = c.wholeRows;
        c.first = p.first;
        c.last = p.last;
        c.tableRows = tableRows;
        c.cellsOfLast = cellsOfLast;
        c.format.reset();
    });
}

void Word::Range::Paste()
{
    auto &p = tablePartOf(*this);
    guarded([&] {
        const auto rows = p.table->getRows();
        const sal_Int32 before = rows->getCount();
        const sal_Int32 at = p.first; // pasted rows go in before the covered rows, or at the point
        if (at < 0 || at > before)
            throw EngineError(QStringLiteral("範囲が表の外に出ます．"));
        CopiedRowsState c = copiedNow();
        const PasteSource src = pasteSource(c, p, at, before);
        // Rows pasted among the copied ones would split them: their format is read first.
        if (src.sameTable && c.where && at > c.first && at <= c.last)
            readCopiedFormat(c);
        withSelectionKept(p, [&](const Reference<frame::XController> &controller,
                                 const Reference<view::XSelectionSupplier> &sel) {
            if (src.ours) {
                // The engine makes the rows with the format of the row beside
                // them, and the paste fills their cells.
                rows->insertByIndex(at, src.rows);
                const sal_Int32 cells
                    = src.cells >= 0 ? src.cells : sal_Int32(rowCells(p.table, at + src.rows - 1).size());
                sel->select(Any(wholeRowsRange(p.table, at, at + src.rows - 1, 0, cells - 1)));
                dispatch(p, controller, ".uno:Paste");
                return;
            }
            // Whatever else the clipboard holds, the engine makes rows of it
            // only above a row: below the last one, it pastes above a row added
            // for the purpose and removed again.
            const bool append = at == before;
            if (append)
                rows->insertByIndex(before, 1);
            putCursorAtStartOf(sel, p, at);
            dispatch(p, controller, ".uno:PasteRowsBefore");
            if (append)
                rows->removeByIndex(rows->getCount() - 1, 1);
        });
        const sal_Int32 pasted = src.ours ? src.rows : rows->getCount() - before;
        if (pasted < 1)
            throw EngineError(QStringLiteral("クリップボードの内容を表の行として貼り付けられません．"));
        p.kind = Part::Kind::Rows;
        p.first = at;
        p.last = at + pasted - 1;
        p.firstCol = p.lastCol = 0;
        if (!src.ours)
            return;
        // The copied rows follow the rows just inserted above them.
        followInsert(c, p.table, at, pasted);
        updateCopied(c.serial, [&](CopiedRowsState &now) { followInsert(now, p.table, at, pasted); });
        // Every new row has the format of one row; only the copied rows that
        // are not that row need theirs.
        bool needed = false;
        for (sal_Int32 i = 0; i < pasted && !needed; ++i)
            needed = i != src.formatRow;
        if (!needed || !readCopiedFormat(c) || sal_Int32(c.format->size()) != pasted)
            return;
        const RowFormatCopy made
            = src.formatRow >= 0 ? (*c.format)[size_t(src.formatRow)] : formatOfRow(p.table, at);
        for (sal_Int32 i = 0; i < pasted; ++i)
            if (i != src.formatRow)
                applyFormat(p.table, at + i, (*c.format)[size_t(i)], made);
    });
    d->text.clear();
    d->cursor.clear();
}

void Word::Range::Select() const
{
    const auto &p = tablePartOf(*this);
    // What the caller selects stays selected.
    if (auto *kept = keptFor(p.model))
        kept->found = false;
    guarded([&] {
        Reference<view::XSelectionSupplier> sel(controllerOf(p), UNO_QUERY_THROW);
        if (p.kind == Part::Kind::Cells && p.firstCol == p.lastCol) {
            // One cell: the cursor over its text, as the user selects it.
            Reference<text::XText> cell(cellAt(p.table, p.firstCol, p.first), UNO_QUERY_THROW);
            auto vc = Reference<text::XTextViewCursorSupplier>(sel, UNO_QUERY_THROW)->getViewCursor();
            vc->gotoRange(cell->getStart(), false);
            vc->gotoRange(cell->getEnd(), true);
        } else if (p.kind == Part::Kind::Point) {
            putCursorAtStartOf(sel, p, p.first);
        } else {
            sel->select(Any(cellRangeOf(p)));
        }
    });
}

} // namespace engine

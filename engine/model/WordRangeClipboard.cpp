// Copying and pasting table rows through the desktop's clipboard. The engine's
// own commands do the clipboard work, so that another program sees what was
// copied; what those commands leave out of a pasted row (cell shading, borders,
// row height) is carried over from the rows this layer copied.
#include "engine/EngineLog.h"
#include "engine/model/WordTables.h"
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

#include <mutex>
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

// The format of the rows last put on the clipboard by this layer, with the
// engine that copied them. One per program, as the clipboard is one.
struct CopiedRows {
    std::mutex mutex;
    std::weak_ptr<UnoSession> session;
    std::vector<RowFormatCopy> rows;
};

CopiedRows &copied()
{
    static CopiedRows c;
    return c;
}

template <size_t N> std::vector<Any> read(const Reference<beans::XPropertySet> &ps, const char *const (&names)[N])
{
    std::vector<Any> values;
    for (size_t i = 0; i < N; ++i)
        values.push_back(ps->getPropertyValue(rtl::OUString::createFromAscii(names[i])));
    return values;
}

// Sets only the values that differ: each change of a cell's format costs the
// engine a new layout of the table, and a pasted row mostly has them already.
template <size_t N>
void write(const Reference<beans::XPropertySet> &ps, const char *const (&names)[N], const std::vector<Any> &values)
{
    const std::vector<Any> now = read(ps, names);
    for (size_t i = 0; i < values.size() && i < N; ++i)
        if (now[i] != values[i])
            ps->setPropertyValue(rtl::OUString::createFromAscii(names[i]), values[i]);
}

Reference<beans::XPropertySet> rowProps(const Part &p, sal_Int32 row)
{
    return Reference<beans::XPropertySet>(p.table->getRows()->getByIndex(row), UNO_QUERY_THROW);
}

std::vector<RowFormatCopy> formatOf(const Part &p)
{
    std::vector<RowFormatCopy> out;
    for (sal_Int32 row = p.first; row <= p.last; ++row) {
        RowFormatCopy f;
        f.row = read(rowProps(p, row), RowFormat);
        for (const auto &cell : rowCells(p.table, row))
            f.cells.push_back(read(Reference<beans::XPropertySet>(cell, UNO_QUERY_THROW), CellFormat));
        out.push_back(std::move(f));
    }
    return out;
}

void applyFormat(const Part &p, sal_Int32 firstRow, const std::vector<RowFormatCopy> &format)
{
    for (size_t i = 0; i < format.size(); ++i) {
        const sal_Int32 row = firstRow + sal_Int32(i);
        write(rowProps(p, row), RowFormat, format[i].row);
        const auto cells = rowCells(p.table, row);
        for (size_t col = 0; col < std::min(format[i].cells.size(), cells.size()); ++col)
            write(Reference<beans::XPropertySet>(cells[col], UNO_QUERY_THROW), CellFormat, format[i].cells[col]);
    }
}

// Whole rows, or the part's cells, as the engine's cell range.
Reference<table::XCellRange> cellRangeOf(const Part &p)
{
    if (p.first < 0 || p.last < p.first || p.last >= p.table->getRows()->getCount())
        throw EngineError(QStringLiteral("範囲が表の外に出ます．"));
    const bool whole = p.kind == Part::Kind::Rows;
    const sal_Int32 from = whole ? 0 : p.firstCol;
    const sal_Int32 to = whole ? sal_Int32(rowCells(p.table, p.last).size()) - 1 : p.lastCol;
    if (to < 0)
        throw EngineError(QStringLiteral("範囲にセルがありません．"));
    const rtl::OUString name = cellName(from, p.first) + ":" + cellName(to, p.last);
    Reference<table::XCellRange> range(p.table, UNO_QUERY_THROW);
    return range->getCellRangeByName(name);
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

void dispatch(const Part &p, const char *command)
{
    auto s = liveOrThrow(p.session);
    Reference<frame::XDispatchProvider> frame(controllerOf(p)->getFrame(), UNO_QUERY_THROW);
    frame::DispatchHelper::create(s->context())
        ->executeDispatch(frame, rtl::OUString::createFromAscii(command), rtl::OUString(), 0, {});
}

// Runs f with the engine's selection moved for the clipboard commands, and puts
// the user's selection back afterwards: these methods select nothing.
template <class F> void withSelectionKept(const Part &p, F &&f)
{
    Reference<view::XSelectionSupplier> sel(controllerOf(p), UNO_QUERY_THROW);
    const Any before = sel->getSelection();
    try {
        f(sel);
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

} // namespace

void Word::Range::Copy() const
{
    const auto &p = tablePartOf(*this);
    if (p.kind == Part::Kind::Point)
        throw EngineError(QStringLiteral("範囲が空です．"));
    guarded([&] {
        withSelectionKept(p, [&](const Reference<view::XSelectionSupplier> &sel) {
            sel->select(Any(cellRangeOf(p)));
            dispatch(p, ".uno:Copy");
        });
        auto format = p.kind == Part::Kind::Rows ? formatOf(p) : std::vector<RowFormatCopy>{};
        auto &c = copied();
        std::lock_guard lock(c.mutex);
        c.session = p.session;
        c.rows = std::move(format);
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
        withSelectionKept(p, [&](const Reference<view::XSelectionSupplier> &sel) {
            // The engine pastes rows only above a row: below the last one, it
            // pastes above a row added for the purpose and removed again.
            const bool append = at == before;
            if (append)
                rows->insertByIndex(before, 1);
            putCursorAtStartOf(sel, p, at);
            dispatch(p, ".uno:PasteRowsBefore");
            if (append)
                rows->removeByIndex(rows->getCount() - 1, 1);
        });
        const sal_Int32 pasted = rows->getCount() - before;
        if (pasted < 1)
            throw EngineError(QStringLiteral("クリップボードの内容を表の行として貼り付けられません．"));
        std::vector<RowFormatCopy> format;
        {
            auto &c = copied();
            std::lock_guard lock(c.mutex);
            if (c.session.lock() == p.session.lock() && sal_Int32(c.rows.size()) == pasted)
                format = c.rows;
        }
        p.kind = Part::Kind::Rows;
        p.first = at;
        p.last = at + pasted - 1;
        p.firstCol = p.lastCol = 0;
        applyFormat(p, at, format);
    });
    d->text.clear();
    d->cursor.clear();
}

void Word::Range::Select() const
{
    const auto &p = tablePartOf(*this);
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

#pragma once
#include "engine/model/HandleAccess.h"
#include "engine/model/WordShapes.h"

#include <QString>
#include <memory>
#include <optional>

namespace engine::Word {

// Word's GoTo targets and directions this layer knows.
enum WdGoToItem { wdGoToPage = 1 };
enum WdGoToDirection { wdGoToAbsolute = 1, wdGoToFirst = 1, wdGoToNext = 2, wdGoToRelative = 2, wdGoToPrevious = 3,
                       wdGoToLast = -1 };
// Word's Find.Execute Replace values.
enum WdReplace { wdReplaceNone = 0, wdReplaceOne = 1, wdReplaceAll = 2 };
// Word's InsertBreak types this layer knows.
enum WdBreakType { wdSectionBreakNextPage = 2, wdSectionBreakContinuous = 3, wdPageBreak = 7 };
// Word's Selection.Information items this layer knows.
enum WdInformation {
    wdActiveEndPageNumber = 3,
    wdNumberOfPagesInDocument = 4,
    // Table items (WordTables.cpp): wdWithInTable gives wdTrue or 0; the row and
    // column numbers are those of the cell at the start or end, -1 outside any table.
    wdWithInTable = 12,
    wdStartOfRangeRowNumber = 13,
    wdEndOfRangeRowNumber = 14,
    wdStartOfRangeColumnNumber = 16,
    wdEndOfRangeColumnNumber = 17,
};

struct ViewImpl;

// A plain-text search (Word's Find). The texts are matched literally: no
// wildcards and no special sequences. Like Word's, it ignores case unless
// MatchCase is set. Replacing works on the main text (tables included), not on
// page headers, footers or text boxes.
class Find {
public:
    // The search has no formatting conditions; nothing to clear.
    void ClearFormatting() {}
    bool MatchCase = false;
    bool MatchWholeWord = false;
    // Without a replacement: selects the next occurrence after the selection.
    // wdReplaceOne replaces that occurrence; wdReplaceAll every one. Returns
    // whether anything was found.
    bool Execute(const QString &findText, const std::optional<QString> &replaceWith = std::nullopt,
                 int replace = wdReplaceNone);

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<ViewImpl> d;
};

// The engine's text cursor in the window (Word's Selection).
class Selection {
public:
    // Page jump: wdGoToPage with an absolute page (past the last page: the last
    // one), wdGoToNext/Previous by count pages, or wdGoToLast. The selection
    // ends up at the start of that page.
    Word::Range GoTo(int what, int which, int count = 1);
    Word::Find Find() const;
    // The selected text (an insertion point is an empty range).
    Word::Range Range() const;
    int Information(int type) const;
    // A page break or a section break at the selection, which it replaces; the
    // selection then lies after the break. The engine has no break characters: a
    // page break starts the next paragraph on a new page, a next-page section
    // starts it on a new page of the current page style, and a continuous
    // section is a section of its own holding that paragraph.
    void InsertBreak(int type = wdPageBreak);
    // The whole file at the selection; the selection then lies after it. The
    // file's macros never run and its links are not updated.
    void InsertFile(const QString &fileName);

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<ViewImpl> d;
};

} // namespace engine::Word

/*
 * Moves, reads and edits a document through the view cursor of its window: page jumps, page and
 * table information, breaks, file insertion, and find and replace. The public methods first pass
 * their handle through impl, which refuses a missing window. InsertBreak and InsertFile work on a
 * separate text cursor laid over the selection and move the view cursor at the end, so the next
 * call starts from the result. Find holds the same handle as the Selection it came from, so the
 * hit it selects is where the next search or edit begins.
 */
#include "engine/uno/Access.h"
#include "engine/uno/RefusingInteractionHandler.h"
#include "engine/uno/UnoSession.h"
#include "engine/uno/TableImpl.h"
#include "engine/uno/ViewImpl.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XReplaceable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QUrl>
#include <algorithm>
#include <rtl/ref.hxx>

namespace engine {

using namespace uno;
using namespace uno::css;

namespace {

// The reference points into the object that d owns, so use it only while d is held.
Word::ViewImpl &impl(const std::shared_ptr<Word::ViewImpl> &d)
{
    if (!d)
        throw EngineError(QStringLiteral("文書のウィンドウがありません．"));
    d->live();
    return *d;
}

// This is the view cursor itself under another interface, so a jump made through it moves the
// selection in the window.
Reference<text::XPageCursor> pages(const Word::ViewImpl &v)
{
    return Reference<text::XPageCursor>(v.cursor(), UNO_QUERY_THROW);
}

// A cursor over the selection, in the text the selection lies in.
Reference<text::XTextCursor> selectionCursor(const Word::ViewImpl &v)
{
    // A text makes cursors only for ranges of its own: with the selection in a table cell, the
    // cell's text has to be asked, not the body.
    auto vc = v.cursor();
    return vc->getText()->createTextCursorByRange(vc.get());
}

// Word's main text: the body and its tables, not headers, footers or frames.
bool inMainText(const Reference<text::XTextRange> &r, const Reference<text::XText> &body)
{
    // References compare by object identity, so a range lying directly in the body is settled
    // without reading any property.
    if (r->getText() == body)
        return true;
    try {
        Reference<beans::XPropertySet> p(r, UNO_QUERY_THROW);
        Reference<text::XTextContent> frame, table;
        p->getPropertyValue("TextFrame") >>= frame;
        p->getPropertyValue("TextTable") >>= table;
        // The text of a range in a table is its cell, so the table's anchor decides: a table in a
        // page header is anchored in the header's text and gives false.
        return !frame.is() && table.is() && table->getAnchor()->getText() == body;
    } catch (const Exception &) {
        // A range that cannot be asked counts as outside the main text, so a search passes over it
        // instead of failing.
        return false;
    }
}

} // namespace

// ---- Selection

Word::Range Word::Selection::GoTo(int what, int which, int count)
{
    auto &v = impl(d);
    if (what != wdGoToPage)
        throw EngineError(QStringLiteral("この移動先には移動できません．"));
    guarded([&] {
        auto pc = pages(v);
        if (which == wdGoToLast) {
            pc->jumpToLastPage();
        } else {
            // From page 3, wdGoToNext with count 2 gives page 5. wdGoToPrevious with count 3 gives
            // 0, which leaves only the lambda: the selection stays put and its range is still
            // returned.
            long page = count;
            if (which == wdGoToNext)
                page = pc->getPage() + long(count);
            else if (which == wdGoToPrevious)
                page = pc->getPage() - long(count);
            else if (which != wdGoToAbsolute)
                throw EngineError(QStringLiteral("この移動先には移動できません．"));
            // The engine stays where it is for a page before the first and goes
            // to the last page for one past it.
            if (page < 1)
                return;
            // Clamped before the cast, since the engine takes a 16-bit page number: 40000 becomes
            // 32767 instead of wrapping to a negative page.
            pc->jumpToPage(sal_Int16(std::min<long>(page, SAL_MAX_INT16)));
        }
        pc->jumpToStartOfPage();
    });
    return Range();
}

Word::Find Word::Selection::Find() const
{
    impl(d);
    return Access::make<Word::Find>(d);
}

Word::Range Word::Selection::Range() const
{
    auto &v = impl(d);
    // The range gets a text cursor of its own, so moving the selection later does not move a range
    // already handed out.
    return guarded([&] { return makeSpanRange(v.session, v.cursor().get()); });
}

int Word::Selection::Information(int type) const
{
    auto &v = impl(d);
    if (isTableInformation(type))
        return guarded([&] {
            auto vc = v.cursor();
            return tableInformation(vc->getStart(), vc->getEnd(), type);
        });
    if (type == wdNumberOfPagesInDocument)
        // The view's own count, from the layout the user sees.
        return guarded([&] {
            Reference<beans::XPropertySet> view(v.live(), UNO_QUERY_THROW);
            return int(view->getPropertyValue("PageCount").get<sal_Int32>());
        });
    if (type != wdActiveEndPageNumber)
        throw EngineError(QStringLiteral("この情報は得られません．"));
    return guarded([&] { return int(pages(v)->getPage()); });
}

void Word::Selection::InsertBreak(int type)
{
    auto &v = impl(d);
    if (type != wdPageBreak && type != wdSectionBreakNextPage && type != wdSectionBreakContinuous)
        throw EngineError(QStringLiteral("この区切りは挿入できません．"));
    guarded([&] {
        auto c = selectionCursor(v);
        auto text = c->getText();
        c->setString(rtl::OUString()); // the break replaces the selection
        c->collapseToEnd();
        // The new paragraph, where the cursor stays, carries the break.
        text->insertControlCharacter(c.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
        Reference<beans::XPropertySet> p(c, UNO_QUERY_THROW);
        // The paragraph is already split here: a break between "abc" and "def" leaves "abc" before
        // it, and the properties set below go to the paragraph "def".
        if (type == wdPageBreak) {
            p->setPropertyValue("BreakType", Any(style::BreakType_PAGE_BEFORE));
        } else if (type == wdSectionBreakNextPage) {
            // A new page of the same page style.
            p->setPropertyValue("PageDescName", p->getPropertyValue("PageStyleName"));
        } else {
            // A section is made by the document's own factory and belongs to no text until it is
            // inserted.
            Reference<lang::XMultiServiceFactory> factory(v.controller->getModel(), UNO_QUERY_THROW);
            Reference<text::XTextContent> section(factory->createInstance("com.sun.star.text.TextSection"),
                                                  UNO_QUERY_THROW);
            text->insertTextContent(c.get(), section, false);
            // Taken afresh from the section's anchor, so that the selection ends up inside the
            // section wherever the insertion left c.
            c = text->createTextCursorByRange(section->getAnchor()->getStart());
        }
        v.cursor()->gotoRange(c->getStart(), false);
    });
}

void Word::Selection::InsertFile(const QString &fileName)
{
    auto &v = impl(d);
    guarded([&] {
        auto c = selectionCursor(v);
        c->setString(rtl::OUString());
        // Held in a named reference because the error message below may need the last request it
        // refused.
        const auto refuse = makeCallback<RefusingInteractionHandler>();
        // Content only: its macros never run and its links stay as they were saved.
        auto args = seq<beans::PropertyValue>({
            prop("InteractionHandler", Any(Reference<task::XInteractionHandler>(refuse.get()))),
            prop("MacroExecutionMode", Any(sal_Int16(document::MacroExecMode::NEVER_EXECUTE))),
            prop("UpdateDocMode", Any(sal_Int16(document::UpdateDocMode::NO_UPDATE))),
        });
        // RuntimeException derives from Exception, so it must be caught first; it passes unchanged
        // to guarded, while other failures become an error naming the file.
        try {
            Reference<document::XDocumentInsertable>(c, UNO_QUERY_THROW)
                ->insertDocumentFromURL(toOU(QUrl::fromLocalFile(fileName).toString(QUrl::FullyEncoded)), args);
        } catch (const RuntimeException &) {
            throw;
        } catch (const Exception &e) {
            throw EngineError(QStringLiteral("ファイルを挿入できません：%1\n%2")
                                  .arg(fileName, e.Message.isEmpty() ? refuse->lastRequest() : toQ(e.Message)));
        }
        v.cursor()->gotoRange(c->getEnd(), false);
    });
}

// ---- Find

bool Word::Find::Execute(const QString &findText, const std::optional<QString> &replaceWith, int replace)
{
    auto &v = impl(d);
    // An empty search text counts as not found, but only after the window has been checked.
    if (findText.isEmpty())
        return false;
    return guarded([&] {
        auto model = v.controller->getModel();
        Reference<util::XReplaceable> doc(model, UNO_QUERY_THROW);
        Reference<util::XReplaceDescriptor> desc = doc->createReplaceDescriptor();
        desc->setSearchString(toOU(findText));
        Reference<beans::XPropertySet> p(desc, UNO_QUERY_THROW);
        p->setPropertyValue("SearchCaseSensitive", Any(MatchCase));
        p->setPropertyValue("SearchWords", Any(MatchWholeWord));
        p->setPropertyValue("SearchRegularExpression", Any(false));
        p->setPropertyValue("SearchSimilarity", Any(false));
        p->setPropertyValue("SearchStyles", Any(false));
        const auto body = Reference<text::XTextDocument>(model, UNO_QUERY_THROW)->getText();
        // A missing replacement also gives an empty string here, so the branches below test
        // replaceWith itself: an empty replacement deletes the hit, a missing one only selects it.
        const rtl::OUString with = toOU(replaceWith.value_or(QString()));

        // wdReplaceAll without a replacement text falls through to the single search below.
        if (replace == wdReplaceAll && replaceWith) {
            // Every occurrence of the main text. The found ranges keep their places
            // while the ones before them change length.
            Reference<container::XIndexAccess> found = doc->findAll(desc.get());
            // Stays false when the only hits lie outside the main text, as nothing was replaced
            // then.
            bool any = false;
            for (sal_Int32 i = 0; found.is() && i < found->getCount(); ++i) {
                Reference<text::XTextRange> r(found->getByIndex(i), UNO_QUERY);
                if (r.is() && inMainText(r, body)) {
                    r->setString(with);
                    any = true;
                }
            }
            return any;
        }
        // The next occurrence after the selection.
        Reference<css::uno::XInterface> at(v.cursor()->getEnd(), UNO_QUERY);
        for (;;) {
            Reference<text::XTextRange> r(doc->findNext(at, desc.get()), UNO_QUERY);
            if (!r.is())
                return false;
            if (!inMainText(r, body)) {
                // The search must go on from the end of the skipped hit, or it would find the same
                // one again.
                at.set(r->getEnd(), UNO_QUERY);
                continue;
            }
            if (replace == wdReplaceOne && replaceWith)
                r->setString(with);
            // Selecting the hit moves the starting point of the next call past it: replacing "a"
            // with "aa" one at a time does not match the new text again.
            Reference<view::XSelectionSupplier>(v.controller, UNO_QUERY_THROW)->select(Any(r));
            return true;
        }
    });
}

} // namespace engine

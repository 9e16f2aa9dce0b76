// A range over a stretch of a text: a bookmark's, the selection's.
#include "engine/uno/TableImpl.h"
#include "engine/uno/Access.h"
#include "engine/uno/ViewImpl.h"

#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

#include <QStringList>

namespace engine {

using namespace uno;
using namespace uno::css;

Word::Range uno::makeSpanRange(const std::weak_ptr<UnoSession> &s, const Reference<text::XTextRange> &where)
{
    Word::Range r = makeRange(s, where->getText());
    Access::d(r)->span = Access::d(r)->text->createTextCursorByRange(where);
    return r;
}

QString uno::spanText(const Word::Range::Impl &r)
{
    return guarded([&] {
        // Paragraph by paragraph, the first and last cut to the span: a line
        // break inside a paragraph reads as LF, a paragraph end as nothing.
        Reference<text::XTextRangeCompare> compare(r.text, UNO_QUERY_THROW);
        auto c = r.text->createTextCursorByRange(r.span->getStart());
        Reference<text::XParagraphCursor> paragraphs(c, UNO_QUERY_THROW); // moves with c until the last piece
        const auto end = r.span->getEnd();
        QStringList out;
        for (;;) {
            const auto start = c->getStart();
            paragraphs->gotoEndOfParagraph(true);
            const bool last = compare->compareRegionEnds(c.get(), end) <= 0; // it reaches the span's end
            if (last) {
                // An expanding move takes in both ranges: start again from the piece's start.
                c = r.text->createTextCursorByRange(start);
                c->gotoRange(end, true);
            }
            out << toQ(c->getString()).replace(QLatin1Char('\n'), QLatin1Char('\v'));
            if (last || !paragraphs->gotoNextParagraph(false))
                break;
        }
        return out.join(QLatin1Char('\r'));
    });
}

namespace {

Word::Range::Impl &spanOf(const std::shared_ptr<Word::Range::Impl> &d)
{
    if (!d)
        throw EngineError(QStringLiteral("範囲がありません．"));
    liveOrThrow(d->session);
    // Ranges of whole table rows have no one text to work on.
    if (!d->text.is())
        throw EngineError(QStringLiteral("表の行の範囲には文字列の操作ができません．"));
    if (!d->span.is()) {
        // The whole text as a stretch of itself.
        d->span = d->text->createTextCursor();
        d->span->gotoEnd(true);
    }
    return *d;
}

} // namespace

bool Word::Range::isEmpty() const
{
    auto &r = spanOf(d);
    return guarded([&] { return bool(r.span->isCollapsed()); });
}

void Word::Range::Delete(int unit, int count)
{
    if (table) {
        // In a table, Delete empties the covered cells whatever the unit.
        clearTableRange(*this);
        return;
    }
    auto &r = spanOf(d);
    if (unit != wdCharacter)
        throw EngineError(QStringLiteral("この単位では削除できません．"));
    guarded([&] {
        if (r.span->isCollapsed()) {
            if (count < 1)
                return;
            auto c = r.text->createTextCursorByRange(r.span.get());
            c->goRight(sal_Int16(std::min(count, int(SAL_MAX_INT16))), true);
            c->setString(rtl::OUString());
        } else {
            r.span->setString(rtl::OUString());
        }
    });
}

void Word::Range::InsertAfter(const QString &text)
{
    auto &r = spanOf(d);
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    s.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    s.replace(QLatin1Char('\v'), QLatin1Char('\n'));
    guarded([&] {
        const bool wasEmpty = r.span->isCollapsed();
        auto added = r.text->createTextCursorByRange(r.span->getEnd());
        added->setString(toOU(s)); // it then covers the new text
        if (wasEmpty) {
            r.span = r.text->createTextCursorByRange(added.get());
        } else {
            auto grown = r.text->createTextCursorByRange(r.span->getStart());
            grown->gotoRange(added->getEnd(), true);
            r.span = grown;
        }
    });
}

Word::Bookmarks Word::Range::Bookmarks() const
{
    auto &r = spanOf(d);
    return guarded([&] {
        Reference<frame::XModel> model;
        // The document the text belongs to.
        auto s = liveOrThrow(r.session);
        model = s->currentModel();
        return makeBookmarks(r.session, model, *this);
    });
}

} // namespace engine

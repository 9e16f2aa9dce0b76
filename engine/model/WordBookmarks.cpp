/*
 * Looks up, sets and selects bookmarks by name through the engine's UNO interfaces. A collection
 * and the bookmarks it hands out share one BookmarksImpl with the session, the model and perhaps a
 * range; a bookmark adds just its name. Its position is therefore looked up again at each use,
 * through anchorOf, which also resolves the two predefined names. Methods pass through impl first,
 * so an empty handle ends in an EngineError, and make their engine calls inside guarded.
 */
#include "engine/uno/DocumentImpl.h"
#include "engine/uno/Access.h"
#include "engine/uno/ViewImpl.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

namespace engine {

using namespace uno;
using namespace uno::css;

Word::Bookmarks uno::makeBookmarks(const std::weak_ptr<UnoSession> &s, const Reference<frame::XModel> &m,
                                   const std::optional<Word::Range> &range)
{
    Word::Bookmarks b;
    Access::d(b) = std::make_shared<Word::BookmarksImpl>();
    Access::d(b)->session = s;
    Access::d(b)->model = m;
    Access::d(b)->range = range;
    return b;
}

namespace {

const QString StartOfDoc = QStringLiteral("\\StartOfDoc");
const QString EndOfDoc = QStringLiteral("\\EndOfDoc");

// The reference returned points into the shared state, so it is valid only while some handle still
// holds it.
Word::BookmarksImpl &impl(const std::shared_ptr<Word::BookmarksImpl> &d)
{
    if (!d || !d->model.is())
        throw EngineError(QStringLiteral("文書がありません．"));
    liveOrThrow(d->session);
    return *d;
}

// Case does not matter: "\startofdoc" counts as predefined too.
bool predefined(const QString &name)
{
    return name.compare(StartOfDoc, Qt::CaseInsensitive) == 0 || name.compare(EndOfDoc, Qt::CaseInsensitive) == 0;
}

Reference<container::XNameAccess> marks(const Word::BookmarksImpl &b)
{
    return Reference<text::XBookmarksSupplier>(b.model, UNO_QUERY_THROW)->getBookmarks();
}

Reference<text::XText> body(const Word::BookmarksImpl &b)
{
    return Reference<text::XTextDocument>(b.model, UNO_QUERY_THROW)->getText();
}

// Where the bookmark lies: its own text, or the start or end of the body.
Reference<text::XTextRange> anchorOf(const Word::BookmarksImpl &b, const QString &name)
{
    // The predefined names are tested before the engine's bookmarks, so they win over them; each
    // yields an empty range at one edge of the body.
    if (name.compare(StartOfDoc, Qt::CaseInsensitive) == 0)
        return body(b)->getStart();
    if (name.compare(EndOfDoc, Qt::CaseInsensitive) == 0)
        return body(b)->getEnd();
    auto all = marks(b);
    if (!all->hasByName(toOU(name)))
        throw EngineError(QStringLiteral("ブックマークがありません：%1").arg(name));
    return Reference<text::XTextContent>(all->getByName(toOU(name)), UNO_QUERY_THROW)->getAnchor();
}

} // namespace

int Word::Bookmarks::Count() const
{
    auto &b = impl(d);
    // Counts what the engine holds. The predefined names are left out, although Exists answers
    // true for them.
    return guarded([&] { return int(Reference<container::XIndexAccess>(marks(b), UNO_QUERY_THROW)->getCount()); });
}

bool Word::Bookmarks::Exists(const QString &name) const
{
    auto &b = impl(d);
    return predefined(name) || guarded([&] { return bool(marks(b)->hasByName(toOU(name))); });
}

Word::Bookmark Word::Bookmarks::Item(const QString &name) const
{
    impl(d);
    if (!Exists(name))
        throw EngineError(QStringLiteral("ブックマークがありません：%1").arg(name));
    auto bookmark = Access::make<Word::Bookmark>(d);
    bookmark.name = name;
    return bookmark;
}

Word::Bookmark Word::Bookmarks::Add(const QString &name, const std::optional<Word::Range> &range)
{
    auto &b = impl(d);
    // The collection's own range steps in only when no range is passed: one passed but null is
    // refused below, not replaced.
    const std::optional<Word::Range> &where = range ? range : b.range;
    if (!where || where->isNull() || !Access::d(*where)->span.is())
        throw EngineError(QStringLiteral("ブックマークを付ける範囲がありません．"));
    // anchorOf resolves the predefined names first, so a real bookmark under one of them could
    // never be reached.
    if (name.isEmpty() || predefined(name))
        throw EngineError(QStringLiteral("ブックマークの名前が正しくありません：%1").arg(name));
    guarded([&] {
        auto all = marks(b);
        auto text = Access::d(*where)->text;
        // A bookmark of that name elsewhere moves here.
        if (all->hasByName(toOU(name))) {
            // Removed through the text that holds it, which need not be the text the new one goes
            // into, and before the insertion, so that the name is free by then.
            Reference<text::XTextContent> old(all->getByName(toOU(name)), UNO_QUERY_THROW);
            old->getAnchor()->getText()->removeTextContent(old);
        }
        Reference<text::XTextContent> mark(
            Reference<lang::XMultiServiceFactory>(b.model, UNO_QUERY_THROW)->createInstance("com.sun.star.text.Bookmark"),
            UNO_QUERY_THROW);
        Reference<container::XNamed>(mark, UNO_QUERY_THROW)->setName(toOU(name));
        // The last argument makes the bookmark span the range; for a collapsed range it is false
        // and the bookmark marks a point.
        text->insertTextContent(Access::d(*where)->span.get(), mark, !Access::d(*where)->span->isCollapsed());
    });
    auto bookmark = Access::make<Word::Bookmark>(d);
    bookmark.name = name;
    return bookmark;
}

Word::Range Word::Bookmark::Range() const
{
    auto &b = impl(d);
    return guarded([&] { return makeSpanRange(b.session, anchorOf(b, name)); });
}

void Word::Bookmark::Select() const
{
    auto &b = impl(d);
    guarded([&] {
        auto where = anchorOf(b, name);
        auto vc = Reference<text::XTextViewCursorSupplier>(b.model->getCurrentController(), UNO_QUERY_THROW)
                      ->getViewCursor();
        // The first move drops the old selection, the second extends from there: a bookmark over
        // characters 5 to 9 puts the cursor at 5, then selects up to 9. A predefined name just
        // moves the cursor.
        vc->gotoRange(where->getStart(), false);
        vc->gotoRange(where->getEnd(), true);
    });
}

Word::Bookmarks Word::Document::Bookmarks() const
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    d->live();
    return makeBookmarks(d->session, d->model);
}

Word::Range Word::Document::Content() const
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    d->live();
    return guarded([&] { return makeRange(d->session, Reference<text::XTextDocument>(d->model, UNO_QUERY_THROW)->getText()); });
}

} // namespace engine

#include "engine/model/WordShapes.h"
#include "engine/uno/Access.h"
#include "engine/uno/Callback.h"
#include "engine/uno/DeprecatedCalls.h"
#include "engine/uno/DocumentImpl.h"
#include "engine/uno/ShapeImpl.h"

#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextFrame.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XModifyBroadcaster.hpp>
#include <com/sun/star/util/XModifyListener.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

using namespace uno;
using namespace uno::css;

namespace {

// Threads of this program that call the engine: the engine reports a change to
// the listener on the thread that made the call when the change is ours, on
// another one when the user made it in the engine.
thread_local bool t_ownCaller = false;

// Tells whether anyone but this program has changed the document.
class ChangeWatch : public cppu::WeakImplHelper1<util::XModifyListener> {
public:
    void SAL_CALL modified(const lang::EventObject &) override
    {
        const EngineCall call(this);
        if (!t_ownCaller)
            changed = true;
    }
    void SAL_CALL disposing(const lang::EventObject &) override
    {
        const EngineCall call(this);
        changed = true;
    }

    std::atomic<bool> changed{true};

protected:
    ChangeWatch() { t_ownCaller = true; }
};

// What has been learnt about a document's drawing objects. Which of them lie in
// the body is asked once per object: an object keeps its place (the body or a
// header) for its whole life. The body's objects in drawing order are kept until
// the user changes the document in the engine or the number of objects changes
// (the only way this program's own calls change the drawing order), so a look-up
// usually costs one call instead of one or three per object.
// The bridge hands out one proxy per engine object while a reference to it is
// held, so the proxy's address identifies the object.
struct DrawPageIndex {
    Reference<drawing::XDrawPage> page;
    rtl::Reference<ChangeWatch> watch;
    sal_Int32 pageCount = -1;
    std::vector<Reference<drawing::XShape>> body;

    std::unordered_map<const void *, bool> bodyByShape;
    std::vector<Reference<drawing::XShape>> shapes;
    std::unordered_map<const void *, bool> bodyByText;
    std::vector<Reference<text::XText>> texts;
    // The handles given out for the body's objects, with the text and cursor each
    // has asked of the engine: kept as long as the body's list.
    std::unordered_map<const void *, std::shared_ptr<Word::Shape::Impl>> handles;
};

// One index per open document, living as long as the document's handle.
std::shared_ptr<DrawPageIndex> indexFor(const std::shared_ptr<Word::Document::Impl> &doc)
{
    struct Entry {
        std::weak_ptr<Word::Document::Impl> owner;
        std::shared_ptr<DrawPageIndex> index;
    };
    static std::mutex mutex;
    static std::map<const Word::Document::Impl *, Entry> entries;
    std::lock_guard lock(mutex);
    for (auto it = entries.begin(); it != entries.end();)
        it = it->second.owner.expired() ? entries.erase(it) : std::next(it);
    Entry &e = entries[doc.get()];
    if (!e.index) {
        e.owner = doc;
        e.index = std::make_shared<DrawPageIndex>();
    }
    return e.index;
}

bool isBodyText(DrawPageIndex &index, const Reference<text::XText> &text)
{
    if (!text.is())
        return true;
    if (auto it = index.bodyByText.find(text.get()); it != index.bodyByText.end())
        return it->second;
    // Header and footer texts are of the engine's one class for them; every
    // other text (the body, table cells, frames) is part of the body.
    Reference<lang::XServiceInfo> info(text, UNO_QUERY);
    const bool body = !(info.is() && info->getImplementationName() == "SwXHeadFootText");
    index.bodyByText.emplace(text.get(), body);
    index.texts.push_back(text);
    return body;
}

bool isBodyShape(DrawPageIndex &index, const Reference<drawing::XShape> &shape)
{
    if (auto it = index.bodyByShape.find(shape.get()); it != index.bodyByShape.end())
        return it->second;
    bool body = true;
    Reference<text::XTextContent> content(shape, UNO_QUERY);
    if (content.is()) {
        Reference<text::XTextRange> anchor;
        try {
            anchor = content->getAnchor();
        } catch (const uno::RuntimeException &) {
            // Objects anchored to the page have no anchor in any text: they
            // belong to the body, as a header holds no page-anchored objects.
        }
        if (anchor.is())
            body = isBodyText(index, anchor->getText());
    }
    index.bodyByShape.emplace(shape.get(), body);
    index.shapes.push_back(shape);
    return body;
}

// The body's objects in drawing order, read again when they may have changed.
const std::vector<Reference<drawing::XShape>> &bodyShapes(DrawPageIndex &index, const Reference<frame::XModel> &model)
{
    if (!index.page.is())
        index.page = deprecated::drawPageOf(model);
    if (!index.watch.is()) {
        index.watch = makeCallback<ChangeWatch>();
        // Removed by the engine when the document closes.
        Reference<util::XModifyBroadcaster>(model, UNO_QUERY_THROW)
            ->addModifyListener(Reference<util::XModifyListener>(index.watch.get()));
    }
    const sal_Int32 n = index.page->getCount();
    if (!index.watch->changed.exchange(false) && n == index.pageCount)
        return index.body;
    index.pageCount = -1;
    index.body.clear();
    index.handles.clear();
    for (sal_Int32 i = 0; i < n; ++i) {
        Reference<drawing::XShape> shape(index.page->getByIndex(i), UNO_QUERY);
        if (shape.is() && isBodyShape(index, shape))
            index.body.push_back(shape);
    }
    index.pageCount = n;
    return index.body;
}

const Word::Shapes::Impl &impl(const std::shared_ptr<Word::Shapes::Impl> &d)
{
    if (!d)
        throw EngineError(QStringLiteral("図形の一覧がありません．"));
    return *d;
}

Word::Shape::Impl &impl(const std::shared_ptr<Word::Shape::Impl> &d)
{
    if (!d)
        throw EngineError(QStringLiteral("図形がありません．"));
    liveOrThrow(d->session);
    return *d;
}

const QString NoSuchMember = QStringLiteral("要求されたコレクションのメンバーが存在しません．");

// Drawing shapes Word lets hold text; lines, connectors, pictures and embedded
// objects cannot.
bool isTextShapeType(const rtl::OUString &type)
{
    static const char *const types[] = {
        "com.sun.star.drawing.TextShape",  "com.sun.star.drawing.RectangleShape",
        "com.sun.star.drawing.EllipseShape", "com.sun.star.drawing.CustomShape",
    };
    for (const char *t : types)
        if (type.equalsAscii(t))
            return true;
    return false;
}

Reference<text::XText> textOf(const Reference<drawing::XShape> &shape)
{
    if (Reference<text::XTextFrame> frame{shape, UNO_QUERY}; frame.is())
        return frame->getText();
    Reference<drawing::XShapeDescriptor> desc(shape, UNO_QUERY);
    if (desc.is() && isTextShapeType(deprecated::shapeTypeOf(desc)))
        return Reference<text::XText>(shape, UNO_QUERY);
    return {};
}

// The shape's text as a range; null when the shape cannot hold text.
std::shared_ptr<Word::Range::Impl> rangeOf(Word::Shape::Impl &shape)
{
    if (!shape.range) {
        Reference<text::XText> text = guarded([&] { return textOf(shape.shape); });
        if (text.is())
            shape.range = Access::d(makeRange(shape.session, text));
    }
    return shape.range;
}

} // namespace

void Word::MarkOwnCallerThread()
{
    t_ownCaller = true;
}

struct Word::Shapes::Impl {
    std::weak_ptr<UnoSession> session;
    Reference<frame::XModel> model;
    std::shared_ptr<DrawPageIndex> index;

    // The body's shapes in the document's order.
    std::vector<Reference<drawing::XShape>> body() const
    {
        liveOrThrow(session);
        return guarded([&] { return bodyShapes(*index, model); });
    }

    Word::Shape make(const Reference<drawing::XShape> &shape) const
    {
        auto &kept = index->handles[shape.get()];
        if (!kept)
            kept = Access::d(makeShape(session, shape));
        return Access::make<Word::Shape>(kept);
    }
};

Word::Shapes Word::Document::Shapes() const
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    d->live();
    Word::Shapes shapes;
    Access::d(shapes) = std::make_shared<Word::Shapes::Impl>();
    Access::d(shapes)->session = d->session;
    Access::d(shapes)->model = d->model;
    Access::d(shapes)->index = indexFor(d);
    return shapes;
}

int Word::Shapes::Count() const
{
    return int(impl(d).body().size());
}

Word::Shape Word::Shapes::Item(int index) const
{
    const auto &i = impl(d);
    const auto body = i.body();
    if (index < 1 || index > int(body.size()))
        throw EngineError(NoSuchMember);
    return i.make(body[std::size_t(index) - 1]);
}

Word::Shape Word::Shapes::Item(const QString &name) const
{
    const auto &i = impl(d);
    const rtl::OUString wanted = toOU(name);
    for (const auto &shape : i.body()) {
        const bool match = guarded([&] {
            Reference<container::XNamed> named(shape, UNO_QUERY);
            return named.is() && named->getName() == wanted;
        });
        if (match)
            return i.make(shape);
    }
    throw EngineError(NoSuchMember);
}

QString Word::Shape::Name() const
{
    const auto &i = impl(d);
    return guarded([&] {
        Reference<container::XNamed> named(i.shape, UNO_QUERY);
        return named.is() ? toQ(named->getName()) : QString();
    });
}

bool Word::Shape::HasTextFrame() const
{
    return rangeOf(impl(d)) != nullptr;
}

Word::TextFrame Word::Shape::TextFrame() const
{
    impl(d);
    Word::TextFrame f;
    Access::d(f) = d;
    return f;
}

bool Word::TextFrame::HasText() const
{
    const auto range = rangeOf(impl(d));
    return range && guarded([&] { return !range->text->getString().isEmpty(); });
}

Word::Range Word::TextFrame::TextRange() const
{
    Word::Range r;
    Access::d(r) = rangeOf(impl(d));
    if (!Access::d(r))
        throw EngineError(QStringLiteral("この図形には文字列を入れられません．"));
    return r;
}

std::shared_ptr<UnoSession> uno::sessionOf(const Word::Shapes &shapes)
{
    return liveOrThrow(impl(Access::d(shapes)).session);
}

Reference<frame::XModel> uno::modelOf(const Word::Shapes &shapes)
{
    return impl(Access::d(shapes)).model;
}

Word::Shape uno::makeShape(const std::weak_ptr<UnoSession> &s, const Reference<drawing::XShape> &shape)
{
    Word::Shape result;
    Access::d(result) = std::make_shared<Word::Shape::Impl>();
    Access::d(result)->session = s;
    Access::d(result)->shape = shape;
    return result;
}

} // namespace engine

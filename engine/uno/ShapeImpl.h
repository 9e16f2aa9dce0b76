#pragma once
// Private to the engine layer: what the shape and range handles hold.
#include "engine/model/WordShapes.h"
#include "engine/uno/UnoSession.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

namespace engine {

// The whole text of a text frame or of a drawing shape.
struct Word::Range::Impl {
    std::weak_ptr<uno::UnoSession> session;
    uno::Reference<uno::css::text::XText> text;
    // One cursor, spread over the whole text again for each use, and its
    // property interfaces: each is asked of the engine once.
    uno::Reference<uno::css::text::XTextCursor> cursor;
    uno::Reference<uno::css::beans::XMultiPropertySet> properties;
    uno::Reference<uno::css::beans::XPropertyState> states;
    // Set for a stretch of the text (a bookmark's, the selection's): the range
    // is this cursor's selection instead of the whole text.
    uno::Reference<uno::css::text::XTextCursor> span;
};

struct Word::Shape::Impl {
    std::weak_ptr<uno::UnoSession> session;
    uno::Reference<uno::css::drawing::XShape> shape;
    // The shape's text, once asked for: it lives as long as the shape, and the
    // steps of a formatted write each take it afresh from the shape.
    std::shared_ptr<Word::Range::Impl> range;
};

namespace uno {

// The session behind a handle; EngineError once the engine has gone.
inline std::shared_ptr<UnoSession> liveOrThrow(const std::weak_ptr<UnoSession> &w)
{
    auto s = w.lock();
    if (!s)
        throw EngineError(QStringLiteral("文書はもう開かれていません．"));
    return s;
}

// The document a shapes collection belongs to, for the drawing calls that add
// to it; and a handle on one shape of that document.
std::shared_ptr<UnoSession> sessionOf(const Word::Shapes &shapes);
Reference<css::frame::XModel> modelOf(const Word::Shapes &shapes);
Word::Shape makeShape(const std::weak_ptr<UnoSession> &s, const Reference<css::drawing::XShape> &shape);

Word::Range makeRange(const std::weak_ptr<UnoSession> &s, const Reference<css::text::XText> &text);
// A range over a stretch of a text, from the engine's range.
Word::Range makeSpanRange(const std::weak_ptr<UnoSession> &s, const Reference<css::text::XTextRange> &where);
// The range's text in Word's characters (paragraphs joined by CR, line breaks as VT).
QString spanText(const Word::Range::Impl &r);

} // namespace uno
} // namespace engine

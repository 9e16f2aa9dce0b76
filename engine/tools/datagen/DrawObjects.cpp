/*
 * Sorts the shapes on a text document's draw page into those of the body and the rest, by asking
 * where each is anchored.
 */
#include "DrawObjects.h"
#include "engine/uno/DeprecatedCalls.h"

#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>

namespace datagen {

using namespace css;
using engine::uno::guarded;
using engine::uno::UNO_QUERY;
using engine::uno::UNO_QUERY_THROW;

bool isBodyObject(const Reference<drawing::XShape> &shape, const Reference<uno::XInterface> &bodyText)
{
    return guarded([&] {
        Reference<text::XTextContent> content(shape, UNO_QUERY);
        // A shape that is no text content has no anchor to judge by and counts with the others.
        if (!content.is())
            return false;
        Reference<text::XTextRange> anchor = content->getAnchor();
        if (!anchor.is())
            return true; // page-anchored: only the body has pages to anchor to
        // Both sides are XInterface references, which UNO compares by object identity. A shape
        // anchored in a header names the header's text here, so it is not the body's.
        return Reference<uno::XInterface>(anchor->getText(), UNO_QUERY) == bodyText;
    });
}

DrawObjects drawObjects(const OpenDoc &doc)
{
    return guarded([&] {
        auto text = doc.text();
        Reference<uno::XInterface> body(text->getText(), UNO_QUERY_THROW);
        Reference<drawing::XDrawPage> page = engine::uno::deprecated::drawPageOf(text);
        DrawObjects objects;
        for (sal_Int32 i = 0, n = page->getCount(); i < n; ++i) {
            Reference<drawing::XShape> shape(page->getByIndex(i), UNO_QUERY_THROW);
            (isBodyObject(shape, body) ? objects.body : objects.others).append(shape);
        }
        return objects;
    });
}

} // namespace datagen

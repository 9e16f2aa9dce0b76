/*
 * Translates the form's own terms for typeface, size and alignment into the engine's character and
 * paragraph properties.
 */
#include "TextFormat.h"

#include <com/sun/star/style/ParagraphAdjust.hpp>

namespace datagen {

using namespace css;
using engine::uno::toOU;

void setFace(const Reference<uno::XInterface> &target, Face face, double pt)
{
    const rtl::OUString name = toOU(faceName(face));
    setProps(target, {
        {"CharFontName", uno::Any(name)},
        {"CharFontNameAsian", uno::Any(name)},
        {"CharHeight", uno::Any(float(pt))},
        {"CharHeightAsian", uno::Any(float(pt))},
    });
}

// Left also serves as the fallback: an Align value without a case of its own comes out
// left-aligned.
sal_Int16 paraAdjust(Align align)
{
    switch (align) {
    case Align::Center: return sal_Int16(style::ParagraphAdjust_CENTER);
    case Align::Right: return sal_Int16(style::ParagraphAdjust_RIGHT);
    case Align::Left: break;
    }
    return sal_Int16(style::ParagraphAdjust_LEFT);
}

} // namespace datagen

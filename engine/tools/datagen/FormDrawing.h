#pragma once
#include "DocIo.h"
#include "FormLayout.h"

#include <com/sun/star/text/XText.hpp>

namespace datagen {

// Draws the blank form into the given header text: every shape is anchored at
// the header's paragraph and placed from the page's corner, so the drawing is
// part of the header (behind the body, like pre-printed paper) while it covers
// the whole form.
void drawIntoHeader(const OpenDoc &doc, const Reference<css::text::XText> &header, const Drawing &drawing);

} // namespace datagen

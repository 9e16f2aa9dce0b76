#pragma once
#include "DocIo.h"
#include "FormLayout.h"

#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/text/XText.hpp>

namespace datagen {

// Inserts one transparent, borderless, fixed-size text box per field into the
// body, in the fields' order, each placed from the page's corner over its field.
void insertFields(const OpenDoc &doc, const QList<Field> &fields);

// Replaces a text's content with lines of text, one paragraph each, keeping the
// formatting the text had (a new paragraph takes over the one it splits from).
void setLines(const Reference<css::text::XText> &text, const QString &lines);
// The text of a text box.
Reference<css::text::XText> boxText(const Reference<css::drawing::XShape> &box);

} // namespace datagen

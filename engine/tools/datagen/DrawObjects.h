#pragma once
#include "DocIo.h"

#include <com/sun/star/drawing/XShape.hpp>

#include <QList>

namespace datagen {

// The document's draw page holds the objects of the body and those of every
// header and footer in one list. The host program counts only the body's.
struct DrawObjects {
    QList<Reference<css::drawing::XShape>> body;   // in draw-page order
    QList<Reference<css::drawing::XShape>> others; // headers, footers, inside frames
};

// An object belongs to the body when it is anchored to the page (no text range
// to name) or when its anchor's text is the document's body text itself (the
// same object, compared by reference identity).
bool isBodyObject(const Reference<css::drawing::XShape> &shape, const Reference<css::uno::XInterface> &bodyText);
DrawObjects drawObjects(const OpenDoc &doc);

} // namespace datagen

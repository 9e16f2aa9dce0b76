#pragma once
#include "DocIo.h"

namespace datagen {

// Renders page 1 of a copy of the template with sample values written into its
// text boxes, found the way the host program finds them (body objects of the
// draw page, by index), as a PNG picture about `width` pixels wide.
void writePreview(UnoSession &session, const QString &templatePath, const QString &pngPath, int width);

} // namespace datagen

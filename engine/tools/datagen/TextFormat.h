#pragma once
#include "DocIo.h"
#include "FormLayout.h"

namespace datagen {

// Face and size for Western and Asian text alike: Japanese text mixes both, and
// a name set on one side only leaves the other in the default font.
void setFace(const Reference<css::uno::XInterface> &target, Face face, double pt);
sal_Int16 paraAdjust(Align align);

} // namespace datagen

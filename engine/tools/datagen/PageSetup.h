#pragma once
#include "DocIo.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/text/XText.hpp>

namespace datagen {

struct Margins {
    double top, bottom, left, right; // mm
};

// The page style the document's first page uses (the first section's, in Word's terms).
Reference<css::beans::XPropertySet> firstPageStyle(const OpenDoc &doc);
void setUpA4Portrait(const OpenDoc &doc, const Margins &margins);
// Switches the first page style's header on, shared by left and right pages (so
// Word sees one primary header), and returns its text.
Reference<css::text::XText> primaryHeader(const OpenDoc &doc);

} // namespace datagen

/*
 * Sets the paper, margins and header of a text document through the page style in force at its
 * beginning. Both setup functions first look that style up, so they change the same style, and
 * with it each page that uses it.
 */
#include "PageSetup.h"
#include "FormLayout.h"

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

namespace datagen {

using namespace css;
using engine::uno::guarded;
using engine::uno::UNO_QUERY_THROW;

// A new text cursor stands at the start of the body, so its PageStyleName is that of the first
// page. The name then leads to the style itself in the document's PageStyles family; a missing
// interface throws.
Reference<beans::XPropertySet> firstPageStyle(const OpenDoc &doc)
{
    return guarded([&] {
        auto text = doc.text();
        Reference<beans::XPropertySet> start(text->getText()->createTextCursor(), UNO_QUERY_THROW);
        rtl::OUString name;
        start->getPropertyValue("PageStyleName") >>= name;
        Reference<style::XStyleFamiliesSupplier> families(text, UNO_QUERY_THROW);
        Reference<container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
        return Reference<beans::XPropertySet>(pageStyles->getByName(name), UNO_QUERY_THROW);
    });
}

void setUpA4Portrait(const OpenDoc &doc, const Margins &m)
{
    // The engine takes lengths in hundredths of a millimetre, hence mm100 around each value.
    setProps(firstPageStyle(doc), {
        {"IsLandscape", uno::Any(false)},
        {"Width", uno::Any(mm100(kPageWidthMm))},
        {"Height", uno::Any(mm100(kPageHeightMm))},
        {"TopMargin", uno::Any(mm100(m.top))},
        {"BottomMargin", uno::Any(mm100(m.bottom))},
        {"LeftMargin", uno::Any(mm100(m.left))},
        {"RightMargin", uno::Any(mm100(m.right))},
    });
}

Reference<text::XText> primaryHeader(const OpenDoc &doc)
{
    // The header has to be on before its text is asked for: while it is off, HeaderText holds no
    // text object and the query below would throw.
    auto style = firstPageStyle(doc);
    setProps(style, {
        {"HeaderIsOn", uno::Any(true)},
        {"HeaderIsShared", uno::Any(true)},
        {"HeaderBodyDistance", uno::Any(sal_Int32(0))},
        {"HeaderHeight", uno::Any(mm100(5))},
    });
    return guarded([&] { return Reference<text::XText>(style->getPropertyValue("HeaderText"), UNO_QUERY_THROW); });
}

} // namespace datagen

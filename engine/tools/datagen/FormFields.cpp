/*
 * Lays text boxes over the fields of the form and fills them. insertFields creates a frame per
 * field, places and sizes it, inserts it into the body, then writes the initial lines with
 * setLines and formats them with formatAll. Afterwards boxText yields the text of a box held as a
 * shape, which setLines can refill.
 */
#include "FormFields.h"
#include "TextFormat.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/RelOrientation.hpp>
#include <com/sun/star/text/SizeType.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/VertOrientation.hpp>
#include <com/sun/star/text/WrapTextMode.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextFrame.hpp>

namespace datagen {

using namespace css;
using engine::uno::guarded;
using engine::uno::toOU;
using engine::uno::UNO_QUERY_THROW;

namespace {

// Must run after setLines, because it covers the paragraphs present at the time. A field that
// starts empty has one empty paragraph, which keeps the formatting for text set later.
void formatAll(const Reference<text::XText> &text, const Field &f)
{
    guarded([&] {
        Reference<text::XTextCursor> c = text->createTextCursor();
        c->gotoStart(false);
        c->gotoEnd(true);
        setFace(c, f.face, f.pt);
        // An amount cell is 67 / 8 = 8.375 mm wide and a half-width digit at 16 pt takes 2.822 mm;
        // the remaining 5.553 mm goes in as 555. The paragraph margins are zero because the box's
        // own place centres the line.
        setProps(c, {
            {"CharKerning", uno::Any(sal_Int16(mm100(f.letterSpacingMm)))},
            {"ParaAdjust", uno::Any(paraAdjust(f.align))},
            {"ParaTopMargin", uno::Any(sal_Int32(0))},
            {"ParaBottomMargin", uno::Any(sal_Int32(0))},
        });
    });
}

} // namespace

Reference<text::XText> boxText(const Reference<drawing::XShape> &box)
{
    return guarded([&] { return Reference<text::XTextFrame>(box, UNO_QUERY_THROW)->getText(); });
}

void setLines(const Reference<text::XText> &text, const QString &lines)
{
    guarded([&] {
        // Splitting an empty string still gives one empty part, so first() is valid and the text
        // is simply cleared. Four lines give one setString and three paragraph breaks.
        const QStringList parts = lines.split(QLatin1Char('\n'));
        text->setString(toOU(parts.first()));
        Reference<text::XTextCursor> c = text->createTextCursor();
        c->gotoEnd(false);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            text->insertControlCharacter(c.get(), text::ControlCharacter::PARAGRAPH_BREAK, false);
            text->insertString(c.get(), toOU(parts[i]), false);
        }
    });
}

void insertFields(const OpenDoc &doc, const QList<Field> &fields)
{
    guarded([&] {
        Reference<lang::XMultiServiceFactory> factory(doc.component(), UNO_QUERY_THROW);
        Reference<text::XText> body = doc.text()->getText();
        const table::BorderLine2 none;
        // The host program counts the boxes in this order: 金額1 is box 1, 郵便番号 box 9.
        for (const Field &f : fields) {
            Reference<text::XTextFrame> frame(factory->createInstance("com.sun.star.text.TextFrame"), UNO_QUERY_THROW);
            // Everything that places the box is set before it is inserted: a
            // box inserted first would flow with the text and keep that place.
            setProps(frame, {
                {"AnchorType", uno::Any(text::TextContentAnchorType_AT_PAGE)},
                {"AnchorPageNo", uno::Any(sal_Int16(1))},
                {"SizeType", uno::Any(text::SizeType::FIX)},
                {"HoriOrient", uno::Any(text::HoriOrientation::NONE)},
                {"HoriOrientRelation", uno::Any(text::RelOrientation::PAGE_FRAME)},
                {"HoriOrientPosition", uno::Any(mm100(f.r.x))},
                {"VertOrient", uno::Any(text::VertOrientation::NONE)},
                {"VertOrientRelation", uno::Any(text::RelOrientation::PAGE_FRAME)},
                {"VertOrientPosition", uno::Any(mm100(f.r.y))},
                {"Surround", uno::Any(text::WrapTextMode_THROUGH)},
                {"LeftBorder", uno::Any(none)},
                {"RightBorder", uno::Any(none)},
                {"TopBorder", uno::Any(none)},
                {"BottomBorder", uno::Any(none)},
                {"LeftBorderDistance", uno::Any(sal_Int32(0))},
                {"RightBorderDistance", uno::Any(sal_Int32(0))},
                {"TopBorderDistance", uno::Any(sal_Int32(0))},
                {"BottomBorderDistance", uno::Any(sal_Int32(0))},
                {"FillStyle", uno::Any(drawing::FillStyle_NONE)},
                {"BackTransparent", uno::Any(true)},
            });
            // Without borders and distances the text starts right at the box's edge. The postal
            // code box begins at 82.118 mm, so its first digit, 1.764 mm wide, is centred at 83
            // mm, the middle of the cell from 81 to 85 mm.
            Reference<drawing::XShape>(frame, UNO_QUERY_THROW)->setSize(awt::Size(mm100(f.r.w), mm100(f.r.h)));
            Reference<container::XNamed>(frame, UNO_QUERY_THROW)->setName(toOU(f.name));
            body->insertTextContent(body->getEnd(), frame.get(), false);
            // A frame gives access to its text only once it is in the document, so filling and
            // formatting follow the insertion.
            setLines(frame->getText(), f.initial);
            formatAll(frame->getText(), f);
        }
    });
}

} // namespace datagen

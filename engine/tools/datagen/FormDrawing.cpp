/*
 * Turns a Drawing, plain geometry in millimetres, into drawing shapes inside a page header.
 * drawIntoHeader walks the four lists and hands each entry to one HeaderPainter, which holds the
 * document's shape factory and the header text for the whole run. An entry is created with its
 * place and size, styled, then inserted into the header; a caption gets its text and character
 * formatting only after that. Each entry becomes exactly one shape, so the header gains
 * Drawing::shapeCount() shapes.
 */
#include "FormDrawing.h"
#include "TextFormat.h"

#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/drawing/DashStyle.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/LineDash.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/TextHorizontalAdjust.hpp>
#include <com/sun/star/drawing/TextVerticalAdjust.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/RelOrientation.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/VertOrientation.hpp>
#include <com/sun/star/text/WrapTextMode.hpp>
#include <com/sun/star/text/XTextContent.hpp>

#include <algorithm>
#include <cmath>

namespace datagen {

using namespace css;
using engine::uno::guarded;
using engine::uno::toOU;
using engine::uno::UNO_QUERY_THROW;

namespace {

class HeaderPainter {
public:
    HeaderPainter(const OpenDoc &doc, Reference<text::XText> header)
        : m_factory(doc.component(), UNO_QUERY_THROW), m_header(std::move(header))
    {
    }

    void box(const Box &b)
    {
        auto s = create("com.sun.star.drawing.RectangleShape", b.r);
        stroke(s, b.widthMm, false);
        // No fill, so that whatever lies beneath stays visible: the form's outline encloses every
        // other box, and the digit cells lie inside field boxes.
        setProps(s, {{"FillStyle", uno::Any(drawing::FillStyle_NONE)}});
        anchor(s);
    }

    void ellipse(const Ellipse &e)
    {
        auto s = create("com.sun.star.drawing.EllipseShape", e.r);
        stroke(s, e.widthMm, e.dashed);
        setProps(s, {{"FillStyle", uno::Any(drawing::FillStyle_NONE)}});
        anchor(s);
    }

    void line(const Line &l)
    {
        // The end points may come in either order. The perforation from (144, 12) to (144, 124)
        // becomes x 144, y 12, width 0, height 112. The rectangle keeps no direction, which is
        // enough for the horizontal and vertical rules of the form.
        const MmRect r{std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1)};
        auto s = create("com.sun.star.drawing.LineShape", r);
        stroke(s, l.widthMm, l.dashed);
        anchor(s);
    }

    void caption(const Caption &c)
    {
        auto s = create("com.sun.star.drawing.TextShape", c.r);
        // Growth is off and the inner distances are zero, so the text area is exactly the layout's
        // rectangle. BLOCK makes that area as wide as the shape; ParaAdjust below then decides
        // where a line stands in it.
        setProps(s, {
            {"TextAutoGrowHeight", uno::Any(false)},
            {"TextAutoGrowWidth", uno::Any(false)},
            {"TextLeftDistance", uno::Any(sal_Int32(0))},
            {"TextRightDistance", uno::Any(sal_Int32(0))},
            {"TextUpperDistance", uno::Any(sal_Int32(0))},
            {"TextLowerDistance", uno::Any(sal_Int32(0))},
            {"TextHorizontalAdjust", uno::Any(drawing::TextHorizontalAdjust_BLOCK)},
            {"TextVerticalAdjust", uno::Any(drawing::TextVerticalAdjust_CENTER)},
            {"FillStyle", uno::Any(drawing::FillStyle_NONE)},
            {"LineStyle", uno::Any(drawing::LineStyle_NONE)},
        });
        anchor(s);
        guarded([&] { Reference<text::XText>(s, UNO_QUERY_THROW)->setString(toOU(c.text)); });
        setFace(s, c.face, c.pt);
        // The engine keeps separate weights for Western and Asian characters. The captions are
        // Japanese, so with CharWeight alone a bold title would stay thin.
        const float weight = c.bold ? awt::FontWeight::BOLD : awt::FontWeight::NORMAL;
        setProps(s, {
            {"CharWeight", uno::Any(weight)},
            {"CharWeightAsian", uno::Any(weight)},
            {"CharColor", uno::Any(sal_Int32(kInkColour))},
            {"ParaAdjust", uno::Any(paraAdjust(c.align))},
        });
    }

private:
    Reference<drawing::XShape> create(const char *service, const MmRect &r)
    {
        return guarded([&] {
            Reference<drawing::XShape> s(m_factory->createInstance(rtl::OUString::createFromAscii(service)), UNO_QUERY_THROW);
            // Position before the shape is anchored: set afterwards, a hidden
            // document stores it at the page's corner.
            setProps(s, {
                {"AnchorType", uno::Any(text::TextContentAnchorType_AT_PARAGRAPH)},
                {"HoriOrient", uno::Any(text::HoriOrientation::NONE)},
                {"HoriOrientRelation", uno::Any(text::RelOrientation::PAGE_FRAME)},
                {"HoriOrientPosition", uno::Any(mm100(r.x))},
                {"VertOrient", uno::Any(text::VertOrientation::NONE)},
                {"VertOrientRelation", uno::Any(text::RelOrientation::PAGE_FRAME)},
                {"VertOrientPosition", uno::Any(mm100(r.y))},
                {"Surround", uno::Any(text::WrapTextMode_THROUGH)},
                {"Opaque", uno::Any(false)},
            });
            // UNO lengths count hundredths of a millimetre: the outline of 190 by 112 mm becomes
            // 19000 by 11200.
            s->setSize(awt::Size(mm100(r.w), mm100(r.h)));
            return s;
        });
    }

    void stroke(const Reference<drawing::XShape> &s, double widthMm, bool dashed)
    {
        setProps(s, {
            {"LineWidth", uno::Any(mm100(widthMm))},
            {"LineColor", uno::Any(sal_Int32(kInkColour))},
            {"LineStyle", uno::Any(dashed ? drawing::LineStyle_DASH : drawing::LineStyle_SOLID)},
        });
        // One dot of 100 and a gap of 100, no dashes: marks 1 mm long and 1 mm apart, about 56 of
        // them along the 112 mm perforation.
        if (dashed)
            setProps(s, {{"LineDash", uno::Any(drawing::LineDash(drawing::DashStyle_RECT, 1, 100, 0, 0, 100))}});
    }

    void anchor(const Reference<drawing::XShape> &s)
    {
        guarded([&] {
            // The end of the header only serves as the anchor; the place on the page was fixed in
            // create. Passing false adds the shape without replacing anything.
            m_header->insertTextContent(m_header->getEnd(), Reference<text::XTextContent>(s, UNO_QUERY_THROW), false);
        });
    }

    Reference<lang::XMultiServiceFactory> m_factory;
    Reference<text::XText> m_header;
};

} // namespace

void drawIntoHeader(const OpenDoc &doc, const Reference<text::XText> &header, const Drawing &drawing)
{
    HeaderPainter p(doc, header);
    // Captions come last so that they are stacked above the boxes and lines.
    for (const auto &b : drawing.boxes)
        p.box(b);
    for (const auto &e : drawing.ellipses)
        p.ellipse(e);
    for (const auto &l : drawing.lines)
        p.line(l);
    for (const auto &c : drawing.captions)
        p.caption(c);
}

} // namespace datagen

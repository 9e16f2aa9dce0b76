// Drawing into a document: lines, rectangles, ellipses and pictures as floating
// shapes, their line, fill, wrapping and position.
#include "engine/uno/Access.h"
#include "engine/model/WordShapes.h"
#include "engine/uno/ShapeImpl.h"
#include "engine/uno/DeprecatedCalls.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/DashStyle.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/LineCap.hpp>
#include <com/sun/star/drawing/LineDash.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/PointSequenceSequence.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/RelOrientation.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/VertOrientation.hpp>
#include <com/sun/star/text/WrapTextMode.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

using namespace uno;
using namespace uno::css;

// There are 2540 hundredths of a millimetre to 72 points, and the result is rounded to the nearest
// whole one: 10 points are 352.78 and become 353, 1 point becomes 35.
int Word::PointsToHundredthsMm(double points)
{
    return int(std::lround(points * 2540.0 / 72.0));
}

// The inverse without rounding, so what setters stored does not read back exactly: 10 points
// stored as 353 come back as about 10.006.
double Word::HundredthsMmToPoints(int hundredths)
{
    return hundredths * 72.0 / 2540.0;
}

namespace {

const QString ValueOutOfRange = QStringLiteral("値が範囲外です．");

// The gate in front of each use of a shape handle: an empty handle or an ended session gives an
// EngineError here, before a UNO call is tried. Methods that need no property call it for the
// check alone.
Word::Shape::Impl &impl(const std::shared_ptr<Word::Shape::Impl> &d)
{
    if (!d)
        throw EngineError(QStringLiteral("図形がありません．"));
    liveOrThrow(d->session);
    return *d;
}

// Throws a UNO exception when the shape offers no property set, so call it inside guarded, as get
// and set do.
Reference<beans::XPropertySet> propsOf(const std::shared_ptr<Word::Shape::Impl> &d)
{
    return Reference<beans::XPropertySet>(impl(d).shape, UNO_QUERY_THROW);
}

// Reads one property by its ASCII name. When the Any holds nothing or a type that does not convert
// to T, >>= leaves the value as it was, so the caller gets T's zero, false or empty value and no
// error.
template <class T>
T get(const std::shared_ptr<Word::Shape::Impl> &d, const char *name)
{
    return guarded([&] {
        T value{};
        propsOf(d)->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= value;
        return value;
    });
}

// Writes one property at once, with no grouping: a setter that calls this twice and fails on the
// second call leaves the first value in place. The Any must carry the property's own UNO type,
// which is why callers cast to sal_Int32 or sal_Int16.
void set(const std::shared_ptr<Word::Shape::Impl> &d, const char *name, const Any &value)
{
    guarded([&] { propsOf(d)->setPropertyValue(rtl::OUString::createFromAscii(name), value); });
}

int hmm(float points)
{
    return Word::PointsToHundredthsMm(points);
}

// Word's dash styles as the engine's dashes, in lengths relative to the line's
// width, the way the engine itself reads them from Word's files (so they are
// written back as the same style). Word draws round dots with round caps, which
// the engine adds to each dot's length: the dot itself is the shortest the
// engine keeps (a length of 0 would be taken for a full width).
struct DashEntry {
    // An MsoLineDashStyle, the key setDashStyle searches by.
    int style;
    // In UNO's field order: style, dots, dot length, dashes, dash length, distance. The lengths
    // are percentages of the line's width.
    drawing::LineDash dash;
    // Written together with the dash, but not compared when a style is read back.
    drawing::LineCap cap;
};

const std::array<DashEntry, 7> &dashTable()
{
    using drawing::DashStyle_RECTRELATIVE;
    using drawing::DashStyle_ROUNDRELATIVE;
    static const std::array<DashEntry, 7> table{{
        {Word::msoLineSquareDot, {DashStyle_RECTRELATIVE, 1, 100, 0, 0, 100}, drawing::LineCap_BUTT},
        {Word::msoLineRoundDot, {DashStyle_ROUNDRELATIVE, 1, 1, 0, 0, 199}, drawing::LineCap_ROUND},
        {Word::msoLineDash, {DashStyle_RECTRELATIVE, 1, 400, 0, 0, 300}, drawing::LineCap_BUTT},
        {Word::msoLineDashDot, {DashStyle_RECTRELATIVE, 1, 400, 1, 100, 300}, drawing::LineCap_BUTT},
        {Word::msoLineDashDotDot, {DashStyle_RECTRELATIVE, 1, 400, 2, 100, 300}, drawing::LineCap_BUTT},
        {Word::msoLineLongDash, {DashStyle_RECTRELATIVE, 1, 800, 0, 0, 300}, drawing::LineCap_BUTT},
        {Word::msoLineLongDashDot, {DashStyle_RECTRELATIVE, 1, 800, 1, 100, 300}, drawing::LineCap_BUTT},
    }};
    return table;
}

// All six fields must be equal. A dash from a file that is off by a single percent matches no row
// and reads as msoLineDashStyleMixed.
bool sameDash(const drawing::LineDash &a, const drawing::LineDash &b)
{
    return a.Style == b.Style && a.Dots == b.Dots && a.DotLen == b.DotLen && a.Dashes == b.Dashes
        && a.DashLen == b.DashLen && a.Distance == b.Distance;
}

// The engine's arrowheads for Word's: names from the engine's standard marker list.
const char *markerName(int style)
{
    // An empty marker name means no arrowhead. Styles outside this list throw, so setArrowhead can
    // rely on a valid name.
    switch (style) {
    case Word::msoArrowheadNone: return "";
    case Word::msoArrowheadTriangle: return "Arrow";
    case Word::msoArrowheadDiamond: return "Diamond";
    case Word::msoArrowheadOval: return "Circle";
    default: throw EngineError(QStringLiteral("この矢じりの形は使えません．"));
    }
}

int arrowheadStyle(const rtl::OUString &name)
{
    // None is left out of the search and handled below by the empty name.
    for (int style : {Word::msoArrowheadTriangle, Word::msoArrowheadDiamond, Word::msoArrowheadOval})
        if (name.equalsAscii(markerName(style)))
            return style;
    // A marker the table does not know still is an arrowhead, so it reads as a triangle and not as
    // none.
    return name.isEmpty() ? Word::msoArrowheadNone : Word::msoArrowheadTriangle;
}

// Shared by both ends of the line; begin picks the LineStart or the LineEnd properties. The size
// is worked out from the line's width at this moment and setWeight does not touch it, so set the
// weight before the arrowhead.
void setArrowhead(const std::shared_ptr<Word::Shape::Impl> &d, int style, bool begin)
{
    // Looked up first, so that an unsupported style throws before anything on the shape has
    // changed. For the width below, a 1 point line is 35 wide, is raised to 70 and gets an
    // arrowhead of 210; a 3 point line is 106 wide and gets 318.
    const char *name = markerName(style);
    // Word's medium arrowhead: three times the line's width, never tiny.
    const sal_Int32 width = 3 * std::max<sal_Int32>(get<sal_Int32>(d, "LineWidth"), 70);
    set(d, begin ? "LineStartName" : "LineEndName", Any(rtl::OUString::createFromAscii(name)));
    // Without an arrowhead the size and centring have no use and stay as they were.
    if (*name) {
        set(d, begin ? "LineStartWidth" : "LineEndWidth", Any(width));
        set(d, begin ? "LineStartCenter" : "LineEndCenter", Any(false));
    }
}

// Word's colour value (red in the low byte) and the engine's (blue in the low byte).
sal_Int32 engineColor(int wordRgb)
{
    // Only plain 24-bit colours pass. Negative values and values with a high byte, which Word uses
    // for special colours, are refused rather than cut down to some other colour.
    if (wordRgb < 0 || wordRgb > 0xFFFFFF)
        throw EngineError(ValueOutOfRange);
    // Swaps the outer bytes and keeps green in the middle: Word's pure red 0x0000FF becomes
    // 0xFF0000.
    return sal_Int32(((wordRgb & 0xFF) << 16) | (wordRgb & 0xFF00) | ((wordRgb >> 16) & 0xFF));
}

// The same swap the other way. The masks drop the highest byte, so an engine value of -1 comes
// back as 0xFFFFFF and the result is always within 24 bits.
int wordColor(sal_Int32 engineRgb)
{
    return int(((engineRgb & 0xFF) << 16) | (engineRgb & 0xFF00) | ((engineRgb >> 16) & 0xFF));
}

// The page the user's cursor is on: Word anchors new shapes near the selection.
sal_Int16 cursorPage(const Reference<frame::XModel> &model)
{
    // A document without a controller, or a view without a cursor, falls back to page 1, as an
    // anchor needs a page number of at least 1.
    Reference<text::XTextViewCursorSupplier> views(model->getCurrentController(), UNO_QUERY);
    if (!views.is())
        return 1;
    Reference<text::XPageCursor> page(views->getViewCursor(), UNO_QUERY);
    return page.is() ? std::max<sal_Int16>(page->getPage(), 1) : sal_Int16(1);
}

// A new shape of the engine's kind, anchored to the page and placed from its
// top left corner, in front of the text as Word puts new shapes. The position
// is set before the shape joins the page: set afterwards it can be lost.
Reference<drawing::XShape> addToPage(const Word::Shapes &shapes, const char *kind, int left, int top, int width,
                                     int height)
{
    // All measures are hundredths of a millimetre by now. The two guarded stages matter: every
    // anchor and position property is written first, then the shape joins the draw page, then it
    // gets its size.
    auto model = modelOf(shapes);
    return guarded([&] {
        Reference<lang::XMultiServiceFactory> factory(model, UNO_QUERY_THROW);
        Reference<drawing::XShape> shape(factory->createInstance(rtl::OUString::createFromAscii(kind)), UNO_QUERY_THROW);
        Reference<beans::XPropertySet> p(shape, UNO_QUERY_THROW);
        p->setPropertyValue("AnchorType", Any(text::TextContentAnchorType_AT_PAGE));
        p->setPropertyValue("AnchorPageNo", Any(cursorPage(model)));
        // NONE means no automatic alignment, so the position given below counts. Together with
        // PAGE_FRAME it is measured from the paper's edge and not from the margin.
        p->setPropertyValue("HoriOrient", Any(text::HoriOrientation::NONE));
        p->setPropertyValue("HoriOrientRelation", Any(text::RelOrientation::PAGE_FRAME));
        p->setPropertyValue("HoriOrientPosition", Any(sal_Int32(left)));
        p->setPropertyValue("VertOrient", Any(text::VertOrientation::NONE));
        p->setPropertyValue("VertOrientRelation", Any(text::RelOrientation::PAGE_FRAME));
        p->setPropertyValue("VertOrientPosition", Any(sal_Int32(top)));
        // THROUGH with Opaque is the pair that WrapFormat::Type reads as wdWrapNone.
        p->setPropertyValue("Surround", Any(text::WrapTextMode_THROUGH));
        p->setPropertyValue("Opaque", Any(true));
        deprecated::drawPageOf(model)->add(shape);
        shape->setSize(awt::Size(width, height));
        return shape;
    });
}

} // namespace

// ---- Shapes

Word::Shape Word::Shapes::AddLine(float beginX, float beginY, float endX, float endY)
{
    // Rounded before the box is built, so the box and the direction tests below use the same
    // numbers. From (100, 50) to (20, 90) points gives begin (3528, 1764) and end (706, 3175): a
    // box at 706, 1764 that is 2822 wide and 1411 high.
    const int bx = hmm(beginX), by = hmm(beginY), ex = hmm(endX), ey = hmm(endY);
    auto session = sessionOf(*this);
    auto shape = addToPage(*this, "com.sun.star.drawing.LineShape", std::min(bx, ex), std::min(by, ey),
                           std::abs(ex - bx), std::abs(ey - by));
    guarded([&] {
        // The engine draws a new line from the top left to the bottom right of
        // its box; the begin point comes first, where a begin arrowhead goes.
        Reference<beans::XPropertySet> p(shape, UNO_QUERY_THROW);
        drawing::PointSequenceSequence poly;
        p->getPropertyValue("PolyPolygon") >>= poly;
        // Anything but a single two-point line is left as the engine made it. This leaves the
        // lambda only; the shape is still returned.
        if (poly.getLength() != 1 || poly[0].getLength() != 2)
            return;
        // The corners come from the engine's own polygon, so they are in its coordinates; bx, by,
        // ex and ey only decide which corner is the begin. In the example above bx > ex and by <=
        // ey, so the line begins top right and ends bottom left.
        const awt::Point a = poly[0][0], b = poly[0][1];
        const sal_Int32 left = std::min(a.X, b.X), right = std::max(a.X, b.X);
        const sal_Int32 top = std::min(a.Y, b.Y), bottom = std::max(a.Y, b.Y);
        const awt::Point begin(bx <= ex ? left : right, by <= ey ? top : bottom);
        const awt::Point end(bx <= ex ? right : left, by <= ey ? bottom : top);
        // When the first point already is the begin corner, the direction is right and the polygon
        // is not written again.
        if (begin.X != a.X || begin.Y != a.Y)
            p->setPropertyValue("PolyPolygon", Any(seq<Sequence<awt::Point>>({seq<awt::Point>({begin, end})})));
    });
    return makeShape(session, shape);
}

// Only rectangles and ovals are offered. The kind and the size are checked before a shape is
// created, so a refused call leaves the document unchanged.
Word::Shape Word::Shapes::AddShape(int type, float left, float top, float width, float height)
{
    const char *kind = type == msoShapeRectangle ? "com.sun.star.drawing.RectangleShape"
        : type == msoShapeOval                   ? "com.sun.star.drawing.EllipseShape"
                                                 : nullptr;
    if (!kind)
        throw EngineError(QStringLiteral("この図形の種類は使えません．"));
    if (width < 0 || height < 0)
        throw EngineError(ValueOutOfRange);
    auto session = sessionOf(*this);
    return makeShape(session, addToPage(*this, kind, hmm(left), hmm(top), hmm(width), hmm(height)));
}

// The file is read and its measures are settled before a shape is added, so an unreadable picture
// leaves nothing behind in the document. The two optional flags are ignored.
Word::Shape Word::Shapes::AddPicture(const QString &fileName, std::optional<bool>, std::optional<bool>, float left,
                                     float top, std::optional<float> width, std::optional<float> height)
{
    // The picture is always embedded: a link would tie the document to a file
    // the user may move away.
    auto session = sessionOf(*this);
    const QFileInfo file(fileName);
    if (!file.isFile() || !file.isReadable())
        throw EngineError(QStringLiteral("画像ファイルがありません：%1").arg(fileName));
    Reference<graphic::XGraphic> picture;
    awt::Size own;
    // A failure in loading, or in reading the size, ends in the same message as a file that yields
    // no picture; the UNO error itself is not passed on.
    try {
        auto provider = graphic::GraphicProvider::create(session->context());
        const QString url = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
        picture = provider->queryGraphic(seq<beans::PropertyValue>({prop("URL", Any(toOU(url)))}));
        Reference<beans::XPropertySet> info(picture, UNO_QUERY);
        if (info.is())
            info->getPropertyValue("Size100thMM") >>= own;
    } catch (const uno::Exception &) {
        picture.clear();
    }
    if (!picture.is())
        throw EngineError(QStringLiteral("画像として読めないファイルです：%1").arg(fileName));
    // Each missing measure is taken from the picture by itself, with no scaling to keep the
    // proportions: a picture of 5000 by 3000 with a width of 72 points and no height becomes 2540
    // by 3000.
    const int w = width ? hmm(*width) : own.Width;
    const int h = height ? hmm(*height) : own.Height;
    if (w < 0 || h < 0)
        throw EngineError(ValueOutOfRange);
    auto shape = addToPage(*this, "com.sun.star.drawing.GraphicObjectShape", hmm(left), hmm(top), w, h);
    guarded([&] { Reference<beans::XPropertySet>(shape, UNO_QUERY_THROW)->setPropertyValue("Graphic", Any(picture)); });
    return makeShape(session, shape);
}

// ---- Shape

Word::LineFormat Word::Shape::Line() const
{
    // Checked here so that an empty or ended shape fails at once and not at the first use of the
    // format. The format shares the shape's Impl, so what is set through it changes this shape.
    impl(d);
    return Access::make<Word::LineFormat>(d);
}

Word::FillFormat Word::Shape::Fill() const
{
    impl(d);
    return Access::make<Word::FillFormat>(d);
}

Word::WrapFormat Word::Shape::WrapFormat() const
{
    impl(d);
    return Access::make<Word::WrapFormat>(d);
}

// Counts from the area that RelativeHorizontalPosition names, so the same number can mean the
// page's edge or the margin.
float Word::Shape::Left() const
{
    return float(HundredthsMmToPoints(get<sal_Int32>(d, "HoriOrientPosition")));
}

// The alignment is switched off first, because the engine uses the stored offset only when the
// orientation is NONE.
void Word::Shape::setLeft(float points)
{
    set(d, "HoriOrient", Any(text::HoriOrientation::NONE));
    set(d, "HoriOrientPosition", Any(sal_Int32(hmm(points))));
}

float Word::Shape::Top() const
{
    return float(HundredthsMmToPoints(get<sal_Int32>(d, "VertOrientPosition")));
}

// Works as setLeft does, on the vertical axis.
void Word::Shape::setTop(float points)
{
    set(d, "VertOrient", Any(text::VertOrientation::NONE));
    set(d, "VertOrientPosition", Any(sal_Int32(hmm(points))));
}

namespace {

// Word's reference areas and the engine's. A shape anchored to the page can
// only be placed from the page or its margins.
struct Relation {
    int word;
    sal_Int16 engine;
};
// The page must stay at index 1, here and in the vertical table: wordRelation returns that row for
// an area it does not find.
constexpr Relation HorizontalRelations[] = {
    {Word::wdRelativeHorizontalPositionMargin, text::RelOrientation::PAGE_PRINT_AREA},
    {Word::wdRelativeHorizontalPositionPage, text::RelOrientation::PAGE_FRAME},
    {Word::wdRelativeHorizontalPositionColumn, text::RelOrientation::FRAME},
    {Word::wdRelativeHorizontalPositionCharacter, text::RelOrientation::CHAR},
};
constexpr Relation VerticalRelations[] = {
    {Word::wdRelativeVerticalPositionMargin, text::RelOrientation::PAGE_PRINT_AREA},
    {Word::wdRelativeVerticalPositionPage, text::RelOrientation::PAGE_FRAME},
    {Word::wdRelativeVerticalPositionParagraph, text::RelOrientation::FRAME},
    {Word::wdRelativeVerticalPositionLine, text::RelOrientation::TEXT_LINE},
};

// Several engine areas have no counterpart in Word's list; these read as the page.
template <std::size_t N>
int wordRelation(const Relation (&table)[N], sal_Int16 engine)
{
    for (const Relation &r : table)
        if (r.engine == engine)
            return r.word;
    return table[1].word; // the page
}

// Changes only the area and leaves the stored offset alone: an offset of 1000 from the page's edge
// becomes 1000 from the margin.
template <std::size_t N>
void setRelation(const std::shared_ptr<Word::Shape::Impl> &d, const Relation (&table)[N], int word, const char *name)
{
    const Relation *found = std::find_if(std::begin(table), std::end(table), [word](const Relation &r) { return r.word == word; });
    if (found == std::end(table))
        throw EngineError(ValueOutOfRange);
    // The anchor is read only for areas other than the page and its margins. Shapes anchored to
    // text may use all four rows; the ones addToPage creates are anchored to the page and may use
    // just these two.
    const bool pageArea = found->engine == text::RelOrientation::PAGE_FRAME
        || found->engine == text::RelOrientation::PAGE_PRINT_AREA;
    if (!pageArea && get<text::TextContentAnchorType>(d, "AnchorType") == text::TextContentAnchorType_AT_PAGE)
        throw EngineError(QStringLiteral("ページに固定された図形の位置は，ページか余白から測ります．"));
    set(d, name, Any(found->engine));
}

} // namespace

int Word::Shape::RelativeHorizontalPosition() const
{
    return wordRelation(HorizontalRelations, get<sal_Int16>(d, "HoriOrientRelation"));
}

void Word::Shape::setRelativeHorizontalPosition(int relative)
{
    setRelation(d, HorizontalRelations, relative, "HoriOrientRelation");
}

int Word::Shape::RelativeVerticalPosition() const
{
    return wordRelation(VerticalRelations, get<sal_Int16>(d, "VertOrientRelation"));
}

void Word::Shape::setRelativeVerticalPosition(int relative)
{
    setRelation(d, VerticalRelations, relative, "VertOrientRelation");
}

// ---- LineFormat, ColorFormat, FillFormat

float Word::LineFormat::Weight() const
{
    return float(HundredthsMmToPoints(get<sal_Int32>(d, "LineWidth")));
}

// Rounding to whole hundredths shows in Weight: 1 point is stored as 35 and reads back as about
// 0.992. Zero is accepted.
void Word::LineFormat::setWeight(float points)
{
    if (points < 0)
        throw EngineError(ValueOutOfRange);
    set(d, "LineWidth", Any(sal_Int32(hmm(points))));
}

int Word::LineFormat::DashStyle() const
{
    // A line that is not dashed reads as solid, and that includes one whose style is NONE and that
    // is not drawn.
    if (get<drawing::LineStyle>(d, "LineStyle") != drawing::LineStyle_DASH)
        return msoLineSolid;
    const auto dash = get<drawing::LineDash>(d, "LineDash");
    for (const DashEntry &e : dashTable())
        if (sameDash(e.dash, dash))
            return e.style;
    return msoLineDashStyleMixed;
}

void Word::LineFormat::setDashStyle(int style)
{
    // The cap goes back to butt as well, as an earlier round dot style would otherwise leave its
    // round ends on the solid line.
    if (style == msoLineSolid) {
        set(d, "LineStyle", Any(drawing::LineStyle_SOLID));
        set(d, "LineCap", Any(drawing::LineCap_BUTT));
        return;
    }
    const auto &table = dashTable();
    // msoLineDashStyleMixed is an answer of DashStyle only. It has no row, so setting it throws,
    // before any property is written.
    const auto e = std::find_if(table.begin(), table.end(), [style](const DashEntry &x) { return x.style == style; });
    if (e == table.end())
        throw EngineError(ValueOutOfRange);
    set(d, "LineStyle", Any(drawing::LineStyle_DASH));
    set(d, "LineDash", Any(e->dash));
    set(d, "LineCap", Any(e->cap));
}

int Word::LineFormat::Style() const
{
    impl(d);
    return msoLineSingle;
}

void Word::LineFormat::setStyle(int style)
{
    // Nothing is stored: the one style allowed is the one the line already has. The check still
    // makes an empty handle fail.
    impl(d);
    if (style != msoLineSingle)
        throw EngineError(QStringLiteral("この線の種類は使えません．"));
}

// The ColorFormat keeps its default property, LineColor, which is the line's colour.
Word::ColorFormat Word::LineFormat::ForeColor() const
{
    impl(d);
    return Access::make<Word::ColorFormat>(d);
}

int Word::LineFormat::BeginArrowheadStyle() const
{
    return arrowheadStyle(get<rtl::OUString>(d, "LineStartName"));
}

void Word::LineFormat::setBeginArrowheadStyle(int style)
{
    setArrowhead(d, style, true);
}

int Word::LineFormat::EndArrowheadStyle() const
{
    return arrowheadStyle(get<rtl::OUString>(d, "LineEndName"));
}

void Word::LineFormat::setEndArrowheadStyle(int style)
{
    setArrowhead(d, style, false);
}

int Word::ColorFormat::RGB() const
{
    // The property name held by the handle decides which colour of the shape is read and written.
    return wordColor(get<sal_Int32>(d, property));
}

void Word::ColorFormat::setRGB(int rgb)
{
    set(d, property, Any(engineColor(rgb)));
}

float Word::FillFormat::Transparency() const
{
    // The engine keeps whole percents, so 25 reads as 0.25.
    return get<sal_Int16>(d, "FillTransparence") / 100.0f;
}

void Word::FillFormat::setTransparency(float transparency)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // value is rounded to a percent: 0.333 is stored as 33 and reads back as 0.33.
    if (!(transparency >= 0.0f && transparency <= 1.0f))
        throw EngineError(ValueOutOfRange);
    set(d, "FillTransparence", Any(sal_Int16(std::lround(transparency * 100.0f))));
}

// ---- WrapFormat

int Word::WrapFormat::Type() const
{
    // Opaque tells in front from behind only while the text runs through the shape. The default
    // covers the modes where text flows beside it (parallel, left, right, dynamic), and there the
    // contour flag separates tight from square.
    switch (get<text::WrapTextMode>(d, "Surround")) {
    case text::WrapTextMode_THROUGH: return get<bool>(d, "Opaque") ? wdWrapNone : wdWrapBehind;
    case text::WrapTextMode_NONE: return wdWrapTopBottom;
    default: return get<bool>(d, "SurroundContour") ? wdWrapTight : wdWrapSquare;
    }
}

void Word::WrapFormat::setType(int type)
{
    // The three wrapping types write PARALLEL, which is both sides, so a side chosen earlier is
    // lost: call setType before setSide. wdWrapThrough is stored just like wdWrapTight and reads
    // back as that.
    switch (type) {
    case wdWrapNone:
    case wdWrapBehind:
        set(d, "Surround", Any(text::WrapTextMode_THROUGH));
        set(d, "Opaque", Any(type == wdWrapNone));
        break;
    case wdWrapTopBottom:
        set(d, "Surround", Any(text::WrapTextMode_NONE));
        break;
    case wdWrapSquare:
    case wdWrapTight:
    case wdWrapThrough: // the engine wraps along the outline only from outside
        set(d, "Surround", Any(text::WrapTextMode_PARALLEL));
        set(d, "SurroundContour", Any(type != wdWrapSquare));
        set(d, "Opaque", Any(true));
        break;
    default:
        throw EngineError(ValueOutOfRange);
    }
}

int Word::WrapFormat::Side() const
{
    // Shapes without text beside them, in front, behind or top and bottom, also answer wdWrapBoth.
    switch (get<text::WrapTextMode>(d, "Surround")) {
    case text::WrapTextMode_LEFT: return wdWrapLeft;
    case text::WrapTextMode_RIGHT: return wdWrapRight;
    case text::WrapTextMode_DYNAMIC: return wdWrapLargest;
    default: return wdWrapBoth;
    }
}

void Word::WrapFormat::setSide(int side)
{
    // This check also guards the array index further down, so it must stay ahead of it.
    if (side < wdWrapBoth || side > wdWrapLargest)
        throw EngineError(ValueOutOfRange);
    // The side only matters while the text flows around the shape; a shape in
    // front of or behind the text keeps it that way.
    const auto now = get<text::WrapTextMode>(d, "Surround");
    if (now == text::WrapTextMode_THROUGH || now == text::WrapTextMode_NONE)
        return;
    // Indexed by the side, so the order must follow WdWrapSideType: 0 both, 1 left, 2 right, 3
    // largest.
    static constexpr text::WrapTextMode modes[] = {text::WrapTextMode_PARALLEL, text::WrapTextMode_LEFT,
                                                   text::WrapTextMode_RIGHT, text::WrapTextMode_DYNAMIC};
    set(d, "Surround", Any(modes[side]));
}

} // namespace engine

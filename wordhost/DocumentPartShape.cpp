// Lines, boxes, ellipses, arrows and pictures drawn into the open document.
#include "DocumentPartPrivate.h"

#include <exception>

namespace wordhost {

namespace {

using engine::Word::Shape;

// The line of a new shape in the caller's pen: weight, dash and colour; a single
// line always. Lines take their dash before the line kind, boxes after it.
void styleLine(const Shape &shape, float weight, TPenStyle pen, int rgb, bool dashFirst)
{
    auto line = shape.Line();
    line.setWeight(weight);
    if (dashFirst)
        line.setDashStyle(WordDashStyle(pen));
    line.setStyle(engine::Word::msoLineSingle);
    if (!dashFirst)
        line.setDashStyle(WordDashStyle(pen));
    line.ForeColor().setRGB(rgb);
}

} // namespace

// Both x values come first and both y values after them, not point by point. A line is an arrow
// with neither head, so the check for an open document, the styling and the change of the current
// shape all happen in wdfPutArrow.
void DocumentPart::wdfPutLine(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color)
{
    wdfPutArrow(Xb, Xe, Yb, Ye, LineWidth, LineStyle, Color, false, false);
}

// The two ends are used in the order given, because the order decides which end each arrowhead
// belongs to. An engine error is not caught here and reaches the caller.
void DocumentPart::wdfPutArrow(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color,
    bool BeginArrow, bool EndArrow)
{
    if (!d->FwdfFileOpened || !d->FwdfWordDoc)
        return;
    const auto gate = EnterDocument();
    const int rgb = WordRGB(Color);
    // AddLine wants x and y pairs, so the arguments change places: Xb=100, Xe=500, Yb=200, Ye=300
    // runs from (100, 200) to (500, 300), in tenths. The shape becomes the current one before it
    // is styled, and stays so if a later step throws.
    d->FwdfShape = d->FwdfWordDoc->document().Shapes().AddLine(
        TenthsToPoints(Xb), TenthsToPoints(Yb), TenthsToPoints(Xe), TenthsToPoints(Ye));
    styleLine(d->FwdfShape, TenthsToPoints(LineWidth), LineStyle, rgb, true);
    d->FwdfShape.setRelativeVerticalPosition(engine::Word::wdRelativeVerticalPositionPage);
    // The begin head sits at (Xb, Yb) and the end head at (Xe, Ye). The flags are independent, so
    // both together give a double-headed line.
    if (BeginArrow)
        d->FwdfShape.Line().setBeginArrowheadStyle(engine::Word::msoArrowheadTriangle);
    if (EndArrow)
        d->FwdfShape.Line().setEndArrowheadStyle(engine::Word::msoArrowheadTriangle);
}

namespace {

// A rectangle or an ellipse between two corners: outlined in the pen, never
// filled, so whatever lies beneath stays visible.
void putOutline(TWordDocument *doc, int type, int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle,
    const TColor &Color, Shape &current)
{
    const int rgb = WordRGB(Color);
    // AddShape takes a left top corner and a size, not two corners.
    const TTenthsRect r = NormalizeCorners(Xb, Xe, Yb, Ye);
    // The reference is the part's current shape, so the new shape is already current while it is
    // being styled.
    current = doc->document().Shapes().AddShape(
        type, TenthsToPoints(r.Left), TenthsToPoints(r.Top), TenthsToPoints(r.Width), TenthsToPoints(r.Height));
    styleLine(current, TenthsToPoints(LineWidth), LineStyle, rgb, false);
    current.Fill().setTransparency(1.0f);
    current.setRelativeVerticalPosition(engine::Word::wdRelativeVerticalPositionPage);
}

} // namespace

void DocumentPart::wdfPutBox(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color)
{
    if (!d->FwdfFileOpened || !d->FwdfWordDoc)
        return;
    const auto gate = EnterDocument();
    putOutline(
        d->FwdfWordDoc, engine::Word::msoShapeRectangle, Xb, Xe, Yb, Ye, LineWidth, LineStyle, Color, d->FwdfShape);
}

void DocumentPart::wdfPutCircle(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color)
{
    if (!d->FwdfFileOpened || !d->FwdfWordDoc)
        return;
    const auto gate = EnterDocument();
    putOutline(d->FwdfWordDoc, engine::Word::msoShapeOval, Xb, Xe, Yb, Ye, LineWidth, LineStyle, Color, d->FwdfShape);
}

// Unlike the drawing methods above, this takes a position and a size, and turns an engine error
// into false. The picture may already be in the document by then, if a step after AddPicture was
// refused.
bool DocumentPart::wdfPutShape(int Left, int Top, int Width, int Height, const QString &FileName)
{
    if (!d->FwdfFileOpened || !d->FwdfWordDoc)
        return false;
    const float left = TenthsToPoints(Left), top = TenthsToPoints(Top);
    try {
        const auto gate = EnterDocument();
        // The two empty arguments are Word's LinkToFile and SaveWithDocument, left to the engine's
        // defaults.
        d->FwdfShape = d->FwdfWordDoc->document().Shapes().AddPicture(
            FileName, std::nullopt, std::nullopt, left, top, TenthsToPoints(Width), TenthsToPoints(Height));
        d->FwdfShape.WrapFormat().setType(engine::Word::wdWrapNone);
        d->FwdfShape.WrapFormat().setSide(engine::Word::wdWrapBoth);
        d->FwdfShape.setRelativeHorizontalPosition(engine::Word::wdRelativeHorizontalPositionPage);
        d->FwdfShape.setRelativeVerticalPosition(engine::Word::wdRelativeVerticalPositionPage);
        // Left and top are measured from the frame that the relative positions name. They are set
        // again here because the frame became the page only after the picture was added.
        d->FwdfShape.setTop(top);
        d->FwdfShape.setLeft(left);
        d->FwdfShape.setRelativeVerticalPosition(engine::Word::wdRelativeVerticalPositionPage);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace wordhost

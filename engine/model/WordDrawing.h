#pragma once
#include "engine/model/HandleAccess.h"
#include "engine/model/WordShapes.h"

#include <memory>

namespace engine::Word {

// ---- drawing: Word's values for lines, shapes, wrapping and positions.
enum MsoAutoShapeType { msoShapeRectangle = 1, msoShapeOval = 9 };
enum MsoLineDashStyle {
    msoLineDashStyleMixed = -2,
    msoLineSolid = 1,
    msoLineSquareDot = 2,
    msoLineRoundDot = 3,
    msoLineDash = 4,
    msoLineDashDot = 5,
    msoLineDashDotDot = 6,
    msoLineLongDash = 7,
    msoLineLongDashDot = 8,
};
enum MsoLineStyle { msoLineSingle = 1 };
enum MsoArrowheadStyle {
    msoArrowheadNone = 1,
    msoArrowheadTriangle = 2,
    msoArrowheadDiamond = 5,
    msoArrowheadOval = 6,
};
enum WdWrapType { wdWrapSquare = 0, wdWrapTight = 1, wdWrapThrough = 2, wdWrapNone = 3, wdWrapTopBottom = 4, wdWrapBehind = 5 };
enum WdWrapSideType { wdWrapBoth = 0, wdWrapLeft = 1, wdWrapRight = 2, wdWrapLargest = 3 };
enum WdRelativeHorizontalPosition {
    wdRelativeHorizontalPositionMargin = 0,
    wdRelativeHorizontalPositionPage = 1,
    wdRelativeHorizontalPositionColumn = 2,
    wdRelativeHorizontalPositionCharacter = 3,
};
enum WdRelativeVerticalPosition {
    wdRelativeVerticalPositionMargin = 0,
    wdRelativeVerticalPositionPage = 1,
    wdRelativeVerticalPositionParagraph = 2,
    wdRelativeVerticalPositionLine = 3,
};
// Word measures in points; the engine keeps lengths in hundredths of a
// millimetre (and lays them out in twips). A length that came from whole tenths
// of a millimetre comes back exact, even through a single-precision float.
int PointsToHundredthsMm(double points);
double HundredthsMmToPoints(int hundredths);

// ---- drawing: the formats of a shape (value handles on the shape)
// A colour as Word gives it: red + green * 256 + blue * 65536.
class ColorFormat {
public:
    int RGB() const;
    void setRGB(int rgb);

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Shape::Impl> d;

public:
    const char *property = "LineColor";
};

class LineFormat {
public:
    float Weight() const; // points
    void setWeight(float points);
    int DashStyle() const; // an MsoLineDashStyle
    void setDashStyle(int style);
    int Style() const;     // msoLineSingle: the engine draws single lines only
    void setStyle(int style);
    Word::ColorFormat ForeColor() const;
    // An MsoArrowheadStyle at the line's begin or end point, at Word's medium size.
    int BeginArrowheadStyle() const;
    void setBeginArrowheadStyle(int style);
    int EndArrowheadStyle() const;
    void setEndArrowheadStyle(int style);

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Shape::Impl> d;
};

class FillFormat {
public:
    float Transparency() const; // 0 opaque to 1 fully transparent
    void setTransparency(float transparency);

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Shape::Impl> d;
};

class WrapFormat {
public:
    int Type() const; // a WdWrapType
    void setType(int type);
    int Side() const; // a WdWrapSideType
    void setSide(int side);

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Shape::Impl> d;
};
// ---- end of drawing formats

} // namespace engine::Word

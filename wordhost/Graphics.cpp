/*
 * Converts the form's drawing values into the engine's numbers, resolving desktop colours only at
 * conversion.
 */
#include "Graphics.h"
#include "engine/model/WordShapes.h"

#include <QGuiApplication>
#include <algorithm>

namespace wordhost {

TColor TColor::System(QPalette::ColorRole role)
{
    TColor c;
    c.m_role = role;
    return c;
}

QColor TColor::toRgb() const
{
    if (m_role)
        return QGuiApplication::palette().color(QPalette::Active, *m_role).toRgb();
    return m_rgb;
}

int WordRGB(const TColor &color)
{
    const QColor c = color.toRgb();
    // Red sits in the lowest byte: clGreen gives 128 * 256 = 32768.
    return c.red() + c.green() * 256 + c.blue() * 65536;
}

int WordDashStyle(TPenStyle style)
{
    return style == psDot ? engine::Word::msoLineRoundDot : engine::Word::msoLineSolid;
}

float TenthsToPoints(qint64 tenths)
{
    // 254 tenths make one inch, which is 72 points.
    return float(double(tenths) * (72.0 / 254.0));
}

TTenthsRect NormalizeCorners(int Xb, int Xe, int Yb, int Ye)
{
    // Widened before subtracting, so corners at opposite ends of the int range cannot overflow.
    const qint64 xb = Xb, xe = Xe, yb = Yb, ye = Ye;
    return {std::min(xb, xe), std::min(yb, ye), xe > xb ? xe - xb : xb - xe, ye > yb ? ye - yb : yb - ye};
}

} // namespace wordhost

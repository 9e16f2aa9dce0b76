#pragma once
// The form's graphics values for the drawing methods: colours, pen styles and
// lengths in tenths of a millimetre.
#include <QColor>
#include <QPalette>
#include <QtGlobal>
#include <optional>

namespace wordhost {

// A colour as the form's callers give it: a fixed value, or one of the desktop's
// own colours, whose value is looked up each time the colour is used.
class TColor {
public:
    TColor() = default; // black
    TColor(const QColor &rgb) : m_rgb(rgb.toRgb()) {}
    TColor(Qt::GlobalColor rgb) : m_rgb(QColor(rgb)) {}
    static TColor System(QPalette::ColorRole role);

    bool isSystem() const { return m_role.has_value(); }
    // The value now: a desktop colour as currently set.
    QColor toRgb() const;

private:
    QColor m_rgb = QColor(0, 0, 0);
    std::optional<QPalette::ColorRole> m_role;
};

inline const TColor clBlack = QColor(0x00, 0x00, 0x00);
inline const TColor clGreen = QColor(0x00, 0x80, 0x00);
inline const TColor clWindowText = TColor::System(QPalette::WindowText);

// The colour as the engine's object model takes it: red + green * 256 + blue * 65536.
int WordRGB(const TColor &color);

// The pen styles of the form's graphics, in their customary order.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
// The engine's dash style for a pen: only the dotted pen is told apart.
int WordDashStyle(TPenStyle style);

// A length in tenths of a millimetre as points, the engine's object model unit.
float TenthsToPoints(qint64 tenths);

// Two opposite corners as the rectangle between them, in tenths of a millimetre.
struct TTenthsRect {
    qint64 Left, Top, Width, Height;
    bool operator==(const TTenthsRect &) const = default;
};
TTenthsRect NormalizeCorners(int Xb, int Xe, int Yb, int Ye);

} // namespace wordhost

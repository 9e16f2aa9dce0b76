/*
 * Sets up flat tool buttons with the caption under a 24-pixel icon, and makes their icons from the
 * desktop theme or, failing that, by drawing them.
 */
#include "SpeedButton.h"

#include <QPainter>

namespace wordhost {

TSpeedButton::TSpeedButton(QWidget *parent, const QString &caption, const QString &hint, const QIcon &glyph)
    : QToolButton(parent)
{
    setText(caption);
    setToolTip(hint);
    setIcon(glyph);
    setIconSize(QSize(24, 24));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus
    resize(DesignSize);
}

void TSpeedButton::setDesignVisible(bool v)
{
    // Kept apart from isVisible(), which is also false while a parent is hidden.
    m_designVisible = v;
    setVisible(v);
}

namespace {
QPixmap drawnGlyph(const QString &caption, bool enabled)
{
    QPixmap pm(24, 24);
    // A new pixmap's content is undefined, so it is cleared before the rounded square leaves its
    // corners open.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = enabled ? QColor(0x2a, 0x5d, 0xa8) : QColor(0xa0, 0xa0, 0xa0);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(enabled ? QColor(0xe8, 0xf0, 0xfb) : QColor(0xee, 0xee, 0xee));
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 3, 3);
    QFont f = p.font();
    f.setPixelSize(13);
    p.setFont(f);
    // Only the caption's first character fits the square; an empty caption leaves it blank.
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, caption.left(1));
    return pm;
}
} // namespace

QIcon buttonGlyph(const QString &themeName, const QString &caption)
{
    QIcon themed = QIcon::fromTheme(themeName);
    QIcon icon;
    // A null icon means the theme has no such name, and the glyph is drawn from the caption
    // instead.
    if (!themed.isNull()) {
        const QPixmap normal = themed.pixmap(24, 24);
        icon.addPixmap(normal, QIcon::Normal);
        // Both states are stored as fixed pixmaps, so a disabled button shows the theme's own
        // disabled look.
        icon.addPixmap(themed.pixmap(24, 24, QIcon::Disabled), QIcon::Disabled);
    } else {
        icon.addPixmap(drawnGlyph(caption, true), QIcon::Normal);
        icon.addPixmap(drawnGlyph(caption, false), QIcon::Disabled);
    }
    return icon;
}

} // namespace wordhost

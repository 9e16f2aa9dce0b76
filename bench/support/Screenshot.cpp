/*
 * Grabs a form's area from the screen, widened by the frame measured on another window, and writes
 * it as a PNG.
 */
#include "Screenshot.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>

namespace benchsupport {

bool saveWindowPicture(QWidget *form, QWidget *owner, const QString &path)
{
    const QRect inner = owner->geometry(), outer = owner->frameGeometry();
    // With owner's contents at (101, 130) and its frame at (100, 100), the margins are 1 and 30,
    // so a form at (300, 200) is grabbed from (299, 170).
    const QRect shot = form->geometry().marginsAdded(QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                                             outer.right() - inner.right(), outer.bottom() - inner.bottom()));
    const QPixmap pixels = form->screen()->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height());
    const bool saved = pixels.save(path, "PNG");
    printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    return saved;
}

} // namespace benchsupport

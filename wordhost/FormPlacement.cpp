/*
 * Positions a form relative to its parent's top-level window, leaving it alone when that window is
 * missing or hidden.
 */
#include "FormPlacement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace wordhost {

void CentreOverOwner(QWidget *form)
{
    QWidget *owner = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    QRect r(QPoint(0, 0), form->size());
    r.moveCenter(owner->geometry().center());
    if (const QScreen *screen = owner->screen()) {
        const QRect avail = screen->availableGeometry();
        // The inner max keeps clamp's bounds in order when the form is wider than the screen; the
        // left edge then wins.
        r.moveLeft(std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() - r.width())));
        r.moveTop(std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() - r.height())));
    }
    form->setGeometry(r);
}

} // namespace wordhost

#include "Screenshot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <cstdio>

namespace benchsupport {

void pause(int ms)
{
    QDeadlineTimer d(ms);
    while (!d.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

bool saveWindowPicture(QWidget *form, QWidget *owner, const QString &path)
{
    const QRect inner = owner->geometry(), outer = owner->frameGeometry();
    const QRect shot = form->geometry().marginsAdded(QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                                             outer.right() - inner.right(), outer.bottom() - inner.bottom()));
    const QPixmap pixels = form->screen()->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height());
    const bool saved = pixels.save(path, "PNG");
    printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    return saved;
}

} // namespace benchsupport

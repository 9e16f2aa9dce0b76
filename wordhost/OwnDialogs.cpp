#include "OwnDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace wordhost {

OwnDialogs::OwnDialogs(QWidget *form, std::function<void()> changed)
    : QObject(form), m_form(form), m_changed(std::move(changed))
{
}

OwnDialogs::~OwnDialogs()
{
    setWatched(false);
}

bool OwnDialogs::isOwn(const QWidget *w) const
{
    if (!w || w == m_form || !w->isWindow())
        return false;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (p == m_form)
            return true;
    return false;
}

void OwnDialogs::setWatched(bool on)
{
    if (on == m_watched)
        return;
    m_watched = on;
    m_shown.clear();
    if (!on) {
        qApp->removeEventFilter(this);
        return;
    }
    // A dialog may be up already when the watch begins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && isOwn(w))
            m_shown << w;
    qApp->installEventFilter(this);
}

QList<OwnDialogs::WinId> OwnDialogs::windows() const
{
    QList<WinId> out;
    for (const QPointer<QWidget> &w : m_shown)
        if (w && w->internalWinId())
            out << w->internalWinId();
    return out;
}

bool OwnDialogs::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type type = e->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (isOwn(w)) {
            // The show event comes before the window is mapped; the hide event
            // while the window still exists.
            m_shown.removeAll(w);
            if (type == QEvent::Show)
                m_shown << w;
            if (m_changed)
                m_changed();
        }
    }
    return QObject::eventFilter(watched, e);
}

} // namespace wordhost

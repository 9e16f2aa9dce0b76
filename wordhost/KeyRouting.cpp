#include "KeyRouting.h"
#include "platform/WindowFocus.h"

#include <QChildEvent>
#include <QFocusEvent>
#include <QWidget>

namespace wordhost {

KeyRouting::KeyRouting(QWidget *panel) : QObject(panel), m_panel(panel)
{
    m_panel->setAttribute(Qt::WA_NativeWindow);
    watch(m_panel);
}

void KeyRouting::watch(QObject *o)
{
    // Fields added to the panel later are watched as they arrive.
    if (!o->isWidgetType())
        return;
    o->installEventFilter(this);
    for (QObject *child : o->children())
        watch(child);
}

void KeyRouting::keepKeysInPanel()
{
    if (m_panel->window()->isActiveWindow() && platform::focusedWindow() != m_panel->winId())
        platform::focusWindow(m_panel->winId());
}

bool KeyRouting::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent *>(e)->child());
        break;
    case QEvent::MouseButtonPress:
        // A click into the panel after work in the engine: the window manager
        // gives the keyboard to our whole window, from where keys would go to the
        // engine again while the pointer rests over it.
        keepKeysInPanel();
        break;
    case QEvent::FocusIn:
        // On activation the form itself decides where the keys go.
        if (static_cast<QFocusEvent *>(e)->reason() != Qt::ActiveWindowFocusReason)
            keepKeysInPanel();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace wordhost

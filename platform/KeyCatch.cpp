#include "KeyCatch.h"
#include "X11Display.h"

#include <QSet>

namespace platform {

using namespace x11;

namespace {

// The keys that are modifiers on the keyboard now.
QSet<int> modifierKeycodes(Display *d)
{
    QSet<int> codes;
    if (XModifierKeymap *map = XGetModifierMapping(d)) {
        for (int i = 0; i < 8 * map->max_keypermod; ++i)
            if (map->modifiermap[i])
                codes.insert(map->modifiermap[i]);
        XFreeModifiermap(map);
    }
    return codes;
}

} // namespace

KeyCatch::KeyCatch(WinId area) : m_area(area) {}

KeyCatch::~KeyCatch()
{
    setActive(false);
}

void KeyCatch::setActive(bool active)
{
    Display *d = display();
    if (active == m_active || !m_area || !d)
        return;
    // Every key but the modifiers: a caught modifier press would hold the whole
    // keyboard for us until its release, and the shortcut typed with it would
    // then pass our own shortcut grabs by.
    const QSet<int> modifiers = modifierKeycodes(d);
    int lowest = 0;
    int highest = 0;
    XDisplayKeycodes(d, &lowest, &highest);
    ErrorTrap trap;
    for (int code = lowest; code <= highest; ++code) {
        if (modifiers.contains(code))
            continue;
        if (active)
            XGrabKey(d, code, AnyModifier, m_area, False, GrabModeAsync, GrabModeAsync);
        else
            XUngrabKey(d, code, AnyModifier, m_area);
    }
    // A window already gone took its grabs with it.
    const bool failed = trap.failed();
    m_active = active && !failed;
    qCDebug(lcPlatform) << "keys over" << Qt::hex << m_area
                        << (m_active ? "come to the form" : failed ? "are gone with the window" : "go to the docked window");
}

} // namespace platform

#include "WindowFocus.h"
#include "X11Display.h"

#include <X11/Xatom.h>

namespace platform {

using namespace x11;

namespace {

// The windows a property of the root window lists (the window manager's),
// empty when it has none.
QList<WinId> rootWindowList(Display *d, const char *name)
{
    QList<WinId> out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom property = XInternAtom(d, name, False);
    if (XGetWindowProperty(d, root(), property, 0, 1 << 16, False, XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && type == XA_WINDOW && format == 32 && data) {
        const auto *ids = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            out << ids[i];
    }
    if (data)
        XFree(data);
    return out;
}

// Where a managed window is on the screen, its window manager's frame
// included; empty when it is not shown.
QRect screenRectOf(Display *d, WinId client)
{
    const WinId frame = topLevelOf(client);
    ErrorTrap trap;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, frame, &a) || trap.failed() || a.map_state != IsViewable)
        return {};
    return QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
}

} // namespace

WinId topLevelOf(WinId w)
{
    const WinId r = root();
    WinId cur = w;
    for (WinId p = parentWindow(cur); p && p != r; p = parentWindow(cur))
        cur = p;
    return cur;
}

bool focusWindow(WinId w)
{
    // X refuses the focus to a window that is not viewable, so an unmapped one is turned down
    // first.
    return isWindowMapped(w) && request(w, [&](Display *d) { XSetInputFocus(d, w, RevertToParent, CurrentTime); });
}

bool setForegroundWindow(WinId w)
{
    const WinId top = topLevelOf(w);
    return request(top, [&](Display *d) { XRaiseWindow(d, top); }) && focusWindow(w);
}

WinId focusedWindow()
{
    Display *d = display();
    if (!d)
        return 0;
    Window w = 0;
    int revert = 0;
    XGetInputFocus(d, &w, &revert);
    // PointerRoot is a focus mode, not a window id.
    return w == PointerRoot ? 0 : w;
}

bool isInFront(WinId topLevel)
{
    Display *d = display();
    if (!d || !topLevel)
        return false;
    const QList<WinId> active = rootWindowList(d, "_NET_ACTIVE_WINDOW");
    if (active.isEmpty()) {
        const WinId focus = focusedWindow();
        return focus && (focus == topLevel || isDescendant(focus, topLevel));
    }
    if (active.constFirst() != topLevel)
        return false;
    // Listed from the bottom to the top.
    const QList<WinId> stacking = rootWindowList(d, "_NET_CLIENT_LIST_STACKING");
    const QRect mine = screenRectOf(d, topLevel);
    const qsizetype at = stacking.indexOf(topLevel);
    for (qsizetype i = at + 1; at >= 0 && i < stacking.size(); ++i)
        if (screenRectOf(d, stacking[i]).intersects(mine))
            return false;
    return true;
}

} // namespace platform

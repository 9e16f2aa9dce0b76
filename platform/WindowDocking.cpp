/*
 * Moves, maps and queries X windows by id over Qt's own connection. Calls that change a window go
 * through request(), which turns X errors into a logged warning and false. The queries hold an
 * ErrorTrap of their own and answer false, 0 or an empty rectangle when the window is gone.
 * Docking and undocking both leave the window unmapped, so showWindow() has to follow before it
 * can be seen.
 */
#include "WindowDocking.h"
#include "X11Display.h"

namespace platform {

using namespace x11;

bool dockWindow(WinId child, WinId parent, QSize size)
{
    // A missing parent is passed on as window 0, which request() refuses, so the child is left
    // untouched.
    return request(child && parent ? child : 0, [&](Display *d) {
        // XReparentWindow maps a window again if it was mapped before; unmapping it first keeps it
        // hidden through the move.
        XUnmapWindow(d, child);
        XReparentWindow(d, child, parent, 0, 0);
        // X rejects a width or height of 0, so an empty size becomes 1 by 1.
        XMoveResizeWindow(d, child, 0, 0, unsigned(qMax(1, size.width())), unsigned(qMax(1, size.height())));
        XRaiseWindow(d, child);
    });
}

bool undockWindow(WinId child, QRect placement)
{
    return request(child, [&](Display *d) {
        XUnmapWindow(d, child);
        XReparentWindow(d, child, root(), placement.x(), placement.y());
        // An empty placement still moves the window but leaves its size alone.
        if (placement.width() > 0 && placement.height() > 0)
            XResizeWindow(d, child, unsigned(placement.width()), unsigned(placement.height()));
    });
}

bool placeWindow(WinId w, QRect r)
{
    return request(w, [&](Display *d) {
        XMoveResizeWindow(d, w, r.x(), r.y(), unsigned(qMax(1, r.width())), unsigned(qMax(1, r.height())));
    });
}

bool showWindow(WinId w)
{
    return request(w, [&](Display *d) {
        XMapRaised(d, w);
    });
}

bool hideWindow(WinId w)
{
    return request(w, [&](Display *d) {
        XUnmapWindow(d, w);
    });
}

bool raiseWindow(WinId w)
{
    return request(w, [&](Display *d) {
        XRaiseWindow(d, w);
    });
}

bool windowExists(WinId w)
{
    Display *d = display();
    if (!d || !w)
        return false;
    ErrorTrap trap;
    XWindowAttributes a;
    const Status ok = XGetWindowAttributes(d, w, &a);
    return ok && !trap.failed();
}

bool isWindowMapped(WinId w)
{
    Display *d = display();
    if (!d || !w)
        return false;
    ErrorTrap trap;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || trap.failed())
        return false;
    // A window mapped below an unmapped ancestor (IsUnviewable) counts as mapped too.
    return a.map_state != IsUnmapped;
}

WinId parentWindow(WinId w)
{
    Display *d = display();
    if (!d || !w)
        return 0;
    ErrorTrap trap;
    Window rootRet = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    const Status ok = XQueryTree(d, w, &rootRet, &parent, &children, &n);
    if (children)
        XFree(children);
    return ok && !trap.failed() ? parent : 0;
}

WinId rootWindow()
{
    return root();
}

bool isDescendant(WinId w, WinId ancestor)
{
    // The climb starts at the parent, so a window is not its own descendant; it ends at 0, above
    // the root or when a query fails.
    for (WinId p = parentWindow(w); p; p = parentWindow(p))
        if (p == ancestor)
            return true;
    return false;
}

QRect windowGeometry(WinId w)
{
    Display *d = display();
    if (!d || !w)
        return {};
    ErrorTrap trap;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || trap.failed())
        return {};
    return QRect(a.x, a.y, a.width, a.height);
}

} // namespace platform

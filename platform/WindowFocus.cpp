#include "WindowFocus.h"
#include "X11Display.h"

namespace platform {

using namespace x11;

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
    Display *d = display();
    if (!d || !w || !isWindowMapped(w))
        return false;
    ErrorTrap trap;
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    return !trap.failed();
}

bool setForegroundWindow(WinId w)
{
    Display *d = display();
    if (!d || !w)
        return false;
    {
        ErrorTrap trap;
        XRaiseWindow(d, topLevelOf(w));
        if (trap.failed())
            return false;
    }
    return focusWindow(w);
}

WinId focusedWindow()
{
    Display *d = display();
    if (!d)
        return 0;
    Window w = 0;
    int revert = 0;
    XGetInputFocus(d, &w, &revert);
    return w == PointerRoot ? 0 : w;
}

} // namespace platform

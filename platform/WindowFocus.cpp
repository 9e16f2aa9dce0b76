/*
 * Moves and reads the X input focus, and climbs with parentWindow() to find the top-level window
 * to raise.
 */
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

} // namespace platform

#include "XKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

bool tapKey(const QString &keysym)
{
    // One connection for the program: opening a display per key would cost
    // more than the key itself.
    static Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    const KeySym sym = XStringToKeysym(keysym.toLatin1().constData());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
    return true;
}

} // namespace testsupport

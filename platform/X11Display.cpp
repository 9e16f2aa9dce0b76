/*
 * Reaches Qt's X connection and counts the errors of requests made while an ErrorTrap lives.
 */
#include "X11Display.h"

#include <QGuiApplication>
#include <atomic>

namespace platform::x11 {

namespace {
std::atomic<int> g_errors{0};

int collect(Display *, XErrorEvent *)
{
    ++g_errors;
    return 0;
}
} // namespace

Display *display()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

Window root()
{
    Display *d = display();
    return d ? DefaultRootWindow(d) : 0;
}

ErrorTrap::ErrorTrap()
{
    // Errors arrive late: syncing first leaves those of earlier requests to the previous handler.
    if (Display *d = display())
        XSync(d, False);
    g_errors = 0;
    m_previous = XSetErrorHandler(collect);
}

ErrorTrap::~ErrorTrap()
{
    // Errors still under way must arrive before the previous handler returns, as Xlib's default
    // one ends the program.
    if (Display *d = display())
        XSync(d, False);
    XSetErrorHandler(m_previous);
}

bool ErrorTrap::failed()
{
    if (Display *d = display())
        XSync(d, False);
    return g_errors > 0;
}

} // namespace platform::x11

#pragma once
// Private to the platform layer.
// Qt first: Xlib defines macros (Status, Bool) that clash with Qt headers.
#include "PlatformLog.h"

#include <QGuiApplication>
#include <QRect>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace platform::x11 {

// Qt's own connection to the X server, so our requests are ordered with Qt's.
Display *display();
Window root();

// While alive, X errors (a window that is already gone, say) are collected
// instead of ending the program, which is Xlib's default.
class ErrorTrap {
public:
    ErrorTrap();
    ~ErrorTrap();
    // Flushes the requests made so far and tells whether any of them failed.
    bool failed();

private:
    XErrorHandler m_previous;
};

// The key press or release among the toolkit's native events, else nullptr.
inline const xcb_key_press_event_t *keyEventOf(const QByteArray &type, void *message)
{
    if (type != "xcb_generic_event_t")
        return nullptr;
    auto *ev = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t kind = ev->response_type & 0x7f;
    return kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE ? reinterpret_cast<const xcb_key_press_event_t *>(ev)
                                                            : nullptr;
}
inline bool isPress(const xcb_key_press_event_t *key)
{
    return (key->response_type & 0x7f) == XCB_KEY_PRESS;
}

// Sends the requests `f` makes for window `w` and tells whether they all
// succeeded; false at once without a display or a window.
template <class F>
bool request(unsigned long w, F &&f)
{
    Display *d = display();
    if (!d || !w)
        return false;
    ErrorTrap trap;
    f(d);
    if (!trap.failed())
        return true;
    qCWarning(lcPlatform) << "an X request for window" << Qt::hex << w << "failed";
    return false;
}

} // namespace platform::x11

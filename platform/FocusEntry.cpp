#include "FocusEntry.h"
#include "X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace platform {

using namespace x11;

namespace {

class FocusWatcher : public QAbstractNativeEventFilter {
public:
    QHash<WinId, std::function<void()>> watched;
    bool installed = false;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || watched.isEmpty())
            return false;
        auto *ev = static_cast<xcb_generic_event_t *>(message);
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT)
            return false;
        auto *focus = reinterpret_cast<xcb_focus_in_event_t *>(ev);
        const auto it = watched.constFind(focus->event);
        if (it == watched.constEnd())
            return false;
        // The focus arrived below the container, from its ancestors or from
        // elsewhere; the focus changes of a starting keyboard grab do not count.
        if (kind == XCB_FOCUS_IN && focus->mode == XCB_NOTIFY_MODE_NORMAL
            && (focus->detail == XCB_NOTIFY_DETAIL_VIRTUAL || focus->detail == XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL))
            it.value()();
        return true; // the container's own focus changes are ours, not the toolkit's
    }
};

FocusWatcher &watcher()
{
    static FocusWatcher w;
    return w;
}

} // namespace

void watchFocusEntering(WinId container, std::function<void()> entered)
{
    FocusWatcher &w = watcher();
    if (!w.installed) {
        QCoreApplication::instance()->installNativeEventFilter(&w);
        w.installed = true;
    }
    // Added to what the toolkit itself asks of the window, not in its place.
    request(container, [&](Display *d) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, container, &a))
            XSelectInput(d, container, a.your_event_mask | FocusChangeMask);
    });
    w.watched.insert(container, std::move(entered));
}

void stopWatchingFocus(WinId container)
{
    watcher().watched.remove(container);
}

} // namespace platform

/*
 * Passes X focus events to the watches whose top-level window is, or contains, the window
 * concerned. One application-wide event filter serves them all; a watch joins its list on
 * construction and leaves it on destruction, so the list holds plain pointers and owns nothing.
 */
#include "FocusWatch.h"
#include "X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QList>
#include <xcb/xcb.h>

namespace platform {

using namespace x11;

namespace {

class Watcher : public QAbstractNativeEventFilter {
public:
    QList<FocusWatch *> watches;
    bool installed = false;

    void add(FocusWatch *w)
    {
        if (!installed) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            installed = true;
        }
        watches.push_back(w);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || watches.isEmpty())
            return false;
        auto *ev = static_cast<xcb_generic_event_t *>(message);
        // The top bit only marks events sent by a client; without the mask those would match
        // neither kind.
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT)
            return false;
        const WinId w = reinterpret_cast<xcb_focus_in_event_t *>(ev)->event;
        // A callback may create or destroy watches, so the loop runs over a copy, and the contains
        // test skips a watch that an earlier callback removed.
        for (FocusWatch *watch : QList<FocusWatch *>(watches))
            if (watches.contains(watch) && (w == watch->topLevel() || isDescendant(w, watch->topLevel())))
                watch->notifyFocus();
        return false; // the toolkit keeps its own view of activation
    }
};

Watcher &watcher()
{
    static Watcher w;
    return w;
}

} // namespace

FocusWatch::FocusWatch(WinId topLevel, std::function<void()> focusChanged)
    : m_topLevel(topLevel), m_focusChanged(std::move(focusChanged))
{
    watcher().add(this);
}

FocusWatch::~FocusWatch()
{
    watcher().watches.removeAll(this);
}

} // namespace platform

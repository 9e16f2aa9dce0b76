/*
 * Redirects keys typed into our windows to a target window that is asked for anew at each key
 * event. The relays register with one shared event filter, which leaves alone the keys KeyGrabs
 * takes and sends a copy of any other to the target of the first relay whose top-level is, or
 * contains, the event's window. The result of that send decides whether the toolkit still gets the
 * original.
 */
#include "KeyRelay.h"
#include "KeyGrabs.h"
#include "PlatformLog.h"
#include "X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QList>
#include <xcb/xcb.h>

namespace platform {

using namespace x11;

namespace {

// Sends `key` to `target` as the server would have delivered it there. With an
// empty event mask the event goes to the program that made the window, whatever
// events it selected.
bool relay(const xcb_key_press_event_t *key, bool press, WinId target)
{
    XKeyEvent e{};
    e.type = press ? KeyPress : KeyRelease;
    e.window = target;
    e.root = key->root;
    e.subwindow = None;
    e.time = key->time;
    e.x_root = key->root_x;
    e.y_root = key->root_y;
    e.state = key->state;
    e.keycode = key->detail;
    e.same_screen = True;
    return request(target, [&](Display *d) {
        // The display is only at hand inside request, so this field is filled last.
        e.display = d;
        XSendEvent(d, target, False, NoEventMask, reinterpret_cast<XEvent *>(&e));
    });
}

class Relayer : public QAbstractNativeEventFilter {
public:
    QList<KeyRelay *> relays;
    bool installed = false;

    void add(KeyRelay *r)
    {
        if (!installed) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            installed = true;
        }
        relays.push_back(r);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const xcb_key_press_event_t *key = keyEventOf(type, message);
        if (!key || relays.isEmpty())
            return false;
        const bool press = isPress(key);
        // A seen key's press can pass here twice: first it is left for KeyGrabs to report and
        // replay; coming back with the same time, it is no longer taken and can be relayed.
        if (KeyGrabs::takes(key->event, key->detail, key->state, key->time, press))
            return false;
        for (KeyRelay *r : std::as_const(relays)) {
            if (key->event != r->topLevel() && !isDescendant(key->event, r->topLevel()))
                continue;
            const WinId target = r->target();
            // Zero means there is nowhere to send the key: the toolkit keeps it, and relays
            // further down the list are not asked.
            if (!target)
                return false;
            qCDebug(lcPlatform) << "key" << key->detail << (press ? "press" : "release") << "at" << key->time
                                << "typed into" << Qt::hex << key->event << "handed on to" << target;
            return relay(key, press, target);
        }
        return false;
    }
};

Relayer &relayer()
{
    static Relayer r;
    return r;
}

} // namespace

KeyRelay::KeyRelay(WinId topLevel, std::function<WinId()> target) : m_topLevel(topLevel), m_target(std::move(target))
{
    relayer().add(this);
}

KeyRelay::~KeyRelay()
{
    relayer().relays.removeAll(this);
}

} // namespace platform

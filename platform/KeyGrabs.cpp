#include "KeyGrabs.h"
#include "X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QSet>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace platform {

using namespace x11;

namespace {

// Lock and NumLock change nothing about a combination, but a grab matches the
// modifier state exactly: each combination is grabbed with all four states.
constexpr unsigned IgnoredMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned Relevant = ShiftMask | ControlMask | Mod1Mask;

KeySym keysymOf(int vk)
{
    if (vk >= 0x70 && vk <= 0x7B)
        return XK_F1 + (vk - 0x70);
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    return NoSymbol;
}

unsigned maskOf(const KeyCombo &k)
{
    return (k.ctrl ? ControlMask : 0) | (k.shift ? ShiftMask : 0) | (k.alt ? Mod1Mask : 0);
}

struct Grab {
    KeyCode code;
    unsigned mask;
    int vk;
    bool replay;
};

class Grabber : public QAbstractNativeEventFilter {
public:
    QList<Grab> grabs;
    QSet<WinId> windows;
    KeyGrabs::Report report;
    // The time of the last press passed on: the same press comes back to us once
    // replayed, when our own window has the focus, and is then Qt's.
    xcb_timestamp_t replayed = 0;
    bool installed = false;

    const Grab *find(xcb_keycode_t code, unsigned state) const
    {
        for (const Grab &g : grabs)
            if (g.code == code && g.mask == (state & Relevant))
                return &g;
        return nullptr;
    }

    // The grab that takes this key event, delivered to `window`: a kept key, or
    // a seen key's press before it is passed on.
    const Grab *taken(WinId window, xcb_keycode_t code, unsigned state, xcb_timestamp_t time, bool press) const
    {
        if (!windows.contains(window))
            return nullptr;
        const Grab *g = find(code, state);
        // A kept key's release is kept too; a seen key's release, and its press
        // once passed on, belong to the window that has the focus.
        if (!g || (g->replay && (!press || time == replayed)))
            return nullptr;
        return g;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const xcb_key_press_event_t *key = keyEventOf(type, message);
        if (!key || grabs.isEmpty())
            return false;
        const bool press = isPress(key);
        const Grab *g = taken(key->event, key->detail, key->state, key->time, press);
        if (!g)
            return false;
        if (!press)
            return true;
        if (g->replay) {
            replayed = key->time;
            auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            xcb_allow_events(x11->connection(), XCB_ALLOW_REPLAY_KEYBOARD, key->time);
            xcb_flush(x11->connection());
        }
        if (report) {
            KeyCombo combo{g->vk, bool(key->state & ControlMask), bool(key->state & ShiftMask),
                           bool(key->state & Mod1Mask)};
            report(key->event, combo);
        }
        return true;
    }

    void apply(WinId w, bool on)
    {
        request(w, [&](Display *d) {
            for (const Grab &g : grabs)
                for (unsigned extra : IgnoredMasks) {
                    if (on)
                        XGrabKey(d, g.code, g.mask | extra, w, False, GrabModeAsync,
                                 g.replay ? GrabModeSync : GrabModeAsync);
                    else
                        XUngrabKey(d, g.code, g.mask | extra, w);
                }
        });
    }
};

Grabber &grabber()
{
    static Grabber g;
    return g;
}

} // namespace

void KeyGrabs::start(const QList<KeyCombo> &kept, const QList<KeyCombo> &seen, Report report)
{
    Grabber &g = grabber();
    Display *d = display();
    if (!d)
        return;
    if (!g.installed) {
        QCoreApplication::instance()->installNativeEventFilter(&g);
        g.installed = true;
    }
    g.grabs.clear();
    auto add = [&](const KeyCombo &k, bool replay) {
        const KeyCode code = XKeysymToKeycode(d, keysymOf(k.vk));
        if (code)
            g.grabs.push_back({code, maskOf(k), k.vk, replay});
    };
    for (const KeyCombo &k : kept)
        add(k, false);
    for (const KeyCombo &k : seen)
        add(k, true);
    g.report = std::move(report);
}

void KeyGrabs::grabOn(WinId topLevel)
{
    Grabber &g = grabber();
    if (g.grabs.isEmpty() || !topLevel || g.windows.contains(topLevel))
        return;
    g.windows.insert(topLevel);
    g.apply(topLevel, true);
}

void KeyGrabs::releaseFrom(WinId topLevel)
{
    Grabber &g = grabber();
    if (!g.windows.remove(topLevel))
        return;
    g.apply(topLevel, false);
}

bool KeyGrabs::grabsOn(WinId topLevel)
{
    return grabber().windows.contains(topLevel);
}

void KeyGrabs::stop()
{
    Grabber &g = grabber();
    for (WinId w : std::as_const(g.windows))
        g.apply(w, false); // a window already gone took its grabs with it
    g.windows.clear();
    g.grabs.clear();
    g.report = nullptr;
}

bool KeyGrabs::takes(WinId window, unsigned keycode, unsigned state, unsigned long time, bool press)
{
    return grabber().taken(window, keycode, state, time, press) != nullptr;
}

bool KeyGrabs::active()
{
    return !grabber().grabs.isEmpty();
}

} // namespace platform

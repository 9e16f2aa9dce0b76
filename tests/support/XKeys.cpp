#include "XKeys.h"
#include "EngineProcesses.h"
#include "XEventLog.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QWidget>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

namespace {

// One connection for the program: opening a display per key would cost more
// than the key itself.
Display *display()
{
    static Display *dpy = XOpenDisplay(nullptr);
    return dpy;
}

// Counts the key releases the X server delivers to this program, before any
// other filter (the form's key watch) can take them: the filter installed last
// runs first. Modifier keys are not counted: a key grabbed with its modifiers
// comes here while the modifiers go to the focused window.
class KeyReleaseCounter : public QAbstractNativeEventFilter {
public:
    KeyReleaseCounter() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~KeyReleaseCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        // A core X event on the wire: its type, then the key code.
        const auto *bytes = static_cast<const unsigned char *>(message);
        if (eventType == "xcb_generic_event_t" && (bytes[0] & 0x7f) == KeyRelease
            && !IsModifierKey(XkbKeycodeToKeysym(display(), bytes[1], 0, 0)))
            ++count;
        return false;
    }
    int count = 0;
};

// Counts the mouse button releases Qt delivers to this program's widgets (the
// pointer comes through the X input extension, not as core events). An
// application filter sees each before the widget does.
class ButtonReleaseCounter : public QObject {
public:
    ButtonReleaseCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~ButtonReleaseCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        count += e->type() == QEvent::MouseButtonRelease && e->spontaneous();
        return false;
    }
    int count = 0;
};

// What Qt made of the releases is handled on the event loop's next turns: the
// window system's queue first, then what its handlers posted.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool tapKey(const QString &keysym)
{
    Display *dpy = display();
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

void pressKeys(const QStringList &combos)
{
    xdotool(QStringList{QStringLiteral("key")} + combos);
}

bool pressKeysHere(const QStringList &combos, int ms)
{
    // One key in each combination besides its modifiers.
    const int keys = int(combos.size());
    KeyReleaseCounter released;
    pressKeys(combos);
    const bool arrived = waitUntil([&] { return released.count >= keys; }, ms);
    settle();
    return arrived;
}

void typeText(const QString &text, int delayMs)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delayMs), text});
}

void clickAtScreen(const QPoint &global)
{
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

bool clickOn(QWidget *w, QPoint local, int ms)
{
    ButtonReleaseCounter released;
    clickAtScreen(w->mapToGlobal(local.isNull() ? w->rect().center() : local));
    const bool arrived = waitUntil([&] { return released.count > 0; }, ms);
    settle();
    return arrived;
}

qint64 clickUntilUnmapped(QWidget *w, std::uint64_t window, int ms)
{
    XEventLog log;
    log.watch(window);
    const QPoint at = w->mapToGlobal(w->rect().center());
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    Display *dpy = display();
    if (!dpy)
        return -1;
    log.drain();
    // The button straight from here: the time is the program's, not that of
    // starting a tool to press it.
    QElapsedTimer t;
    t.start();
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    const bool gone = waitUntil([&] {
        const auto events = log.drain();
        for (const auto &e : events)
            if (e.kind == XEventLog::Entry::Unmap && e.window == window)
                return true;
        return false;
    }, ms);
    return gone ? t.elapsed() : -1;
}

bool clickInto(std::uint64_t window, const QPoint &global, int ms)
{
    clickAtScreen(global);
    return waitUntil([&] { return focusWithin(window); }, ms);
}

std::uint64_t inputFocus()
{
    Display *dpy = display();
    if (!dpy)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    return focus;
}

bool focusWithin(std::uint64_t window)
{
    Display *dpy = display();
    if (!dpy || window == 0)
        return false;
    // The tree may change while it is walked; a window gone ends the walk.
    const XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    Window w = inputFocus();
    bool within = false;
    while (w > PointerRoot && !within) {
        within = w == window;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
            break;
        if (children)
            XFree(children);
        w = parent == root ? 0 : parent;
    }
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return within;
}

} // namespace testsupport

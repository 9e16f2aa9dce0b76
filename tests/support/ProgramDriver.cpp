/*
 * Finds another program's windows through the X server, waits for them to be usable and clicks
 * them. Each wait hands a condition to waitUntil, which asks again until it holds or the time is
 * up. The looks at a window go over a short-lived X connection, while pointer moves and clicks go
 * through xdotool. Opening a form from the launcher joins these: wait for the button to be drawn,
 * click it, then wait for the titles.
 */
#include "ProgramDriver.h"
#include "EngineProcesses.h"
#include "XWindows.h"

#include <QDebug>
#include <QHashFunctions>
#include <QProcess>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {

namespace {
// Xlib's default handler ends the process on an error such as BadWindow. A watched window may
// close between two requests, so the error is swallowed and the failed call's result decides.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

// The window's place on the screen, and whether it has been drawn in `area`.
struct Look {
    QPoint origin;
    bool managed = false;
    bool drawn = false;
};

Look look(std::uint64_t window, const QRect &area)
{
    Look out;
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return out;
    const XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    XWindowAttributes a;
    if (XGetWindowAttributes(d, Window(window), &a) && a.map_state == IsViewable) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d, Window(window), DefaultRootWindow(d), 0, 0, &x, &y, &child);
        out.origin = QPoint(x, y);
        // The window manager has framed it: it is no longer a child of the root.
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(d, Window(window), &root, &parent, &children, &n)) {
            out.managed = parent != root;
            if (children)
                XFree(children);
        }
        if (!area.isEmpty()) {
            if (XImage *img = XGetImage(d, Window(window), area.x(), area.y(), unsigned(area.width()),
                                        unsigned(area.height()), AllPlanes, ZPixmap)) {
                const unsigned long first = XGetPixel(img, 0, 0);
                for (int yy = 0; yy < area.height() && !out.drawn; ++yy)
                    for (int xx = 0; xx < area.width() && !out.drawn; ++xx)
                        out.drawn = XGetPixel(img, xx, yy) != first;
                XDestroyImage(img);
            }
        }
    }
    // Errors arrive with the server's replies, so the queue is emptied while ignoreErrors still
    // stands; a late one would otherwise reach the previous handler.
    XSync(d, False);
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    return out;
}
} // namespace

std::uint64_t waitForWindow(pid_t pid, const QStringList &titles, int ms)
{
    std::uint64_t id = 0;
    waitUntil([&] {
        for (const QString &t : titles) {
            const auto found = visibleWindows(pid, t);
            if (!found.isEmpty()) {
                id = found.first();
                return true;
            }
        }
        return false;
    }, ms);
    return id;
}

bool waitUntilDrawn(std::uint64_t window, const QRect &area, int ms)
{
    // The place must also hold still: the window manager may move a window it
    // has just framed.
    QPoint last(-1, -1);
    return waitUntil([&] {
        const Look l = look(window, area);
        // The first look compares with (-1, -1), so a window at (100, 50) needs two looks in a row
        // at that place before it counts as settled.
        const bool settled = l.managed && l.drawn && l.origin == last;
        last = l.origin;
        return settled;
    }, ms);
}

std::size_t pixelsOf(std::uint64_t window)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return 0;
    const XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    std::size_t value = 0;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, Window(window), &a) && a.map_state == IsViewable) {
        if (XImage *img = XGetImage(d, Window(window), 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap)) {
            value = qHashBits(img->data, std::size_t(img->bytes_per_line) * std::size_t(img->height), 1);
            XDestroyImage(img);
        }
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    return value;
}

std::size_t waitUntilSettled(std::uint64_t window, std::size_t before, int ms)
{
    std::size_t last = 0, now = 0;
    const bool settled = waitUntil([&] {
        last = now;
        now = pixelsOf(window);
        // With before = 5 and looks of 5, 8, 9, 9 the fourth ends the wait and 9 is returned. Zero
        // is ruled out because two failed looks would also be equal.
        return now != 0 && now != before && now == last;
    }, ms);
    return settled ? now : 0;
}

void clickAt(std::uint64_t window, const QPoint &at)
{
    const QPoint p = look(window, {}).origin + at;
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

std::uint64_t openFromLauncher(pid_t pid, std::uint64_t launcher, const QRect &button, const QStringList &formTitles,
                               const QString &finalTitle, int ms)
{
    if (!waitUntilDrawn(launcher, button, 30000))
        qWarning() << "the launcher's button was not drawn";
    bool shown = false;
    // Each click gets 15 seconds to bring up a window, so three lost clicks cost 45. The final
    // title counts as well, since an intermediate form may be gone before it is seen.
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        clickAt(launcher, button.center());
        shown = waitForWindow(pid, formTitles + QStringList{finalTitle}, 15000) != 0;
    }
    const std::uint64_t form = shown ? waitForWindow(pid, {finalTitle}, ms) : 0;
    if (!form) {
        for (const QString &w : xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(pid)}).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            qWarning() << "window" << w << xdotool({QStringLiteral("getwindowname"), w});
    }
    return form;
}

KilledAtEnd::~KilledAtEnd()
{
    // The wait lets QProcess collect the ended program before its own destructor runs. Only a
    // reference is held, so the QProcess must be declared before this guard.
    m_program.kill();
    m_program.waitForFinished(5000);
}

} // namespace testsupport

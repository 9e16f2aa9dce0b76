/*
 * Answers questions about the X server's present state, opening and closing a connection for each
 * call. visibleWindows walks the whole tree from the root and keeps windows whose pid, title and
 * map state all match; selectionOwned asks for a selection's owner. Without a display they return
 * an empty list and false.
 */
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {

namespace {
// Windows come and go while the tree is walked.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

QByteArray property(Display *d, Window w, Atom prop, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    QByteArray out;
    // The length is in 32-bit units, so at most 16384 bytes are read. A missing property leaves
    // the result empty.
    if (XGetWindowProperty(d, w, prop, 0, 4096, False, type, &actual, &format, &n, &after, &data) == Success && data) {
        out = QByteArray(reinterpret_cast<const char *>(data), int(n * (format / 8)));
        XFree(data);
    }
    return out;
}

void walk(Display *d, Window w, pid_t pid, const QByteArray &title, Atom pidAtom, Atom nameAtom, Atom utf8,
          QList<std::uint64_t> &out)
{
    const QByteArray p = property(d, w, pidAtom, XA_CARDINAL);
    // The size is checked before the bytes are read as a number; windows without a pid property
    // drop out here.
    if (p.size() >= 4 && *reinterpret_cast<const quint32 *>(p.constData()) == quint32(pid)
        && property(d, w, nameAtom, utf8) == title) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
            out << w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        // The walk goes on below every window, matched or not, since a window manager's frame puts
        // the program's window deeper than the root's children.
        for (unsigned i = 0; i < n; ++i)
            walk(d, children[i], pid, title, pidAtom, nameAtom, utf8, out);
        if (children)
            XFree(children);
    }
}
} // namespace

QList<std::uint64_t> visibleWindows(pid_t pid, const QString &title)
{
    QList<std::uint64_t> out;
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return out;
    const XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    walk(d, DefaultRootWindow(d), pid, title.toUtf8(), XInternAtom(d, "_NET_WM_PID", False),
         XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), out);
    // Collects outstanding errors before the old handler returns.
    XSync(d, False);
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    return out;
}

} // namespace testsupport

namespace testsupport {

bool selectionOwned(const QString &selection)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    // True asks only for an existing atom: a name no client has ever used gives None, which means
    // no owner, and no new atom is created.
    const Atom a = XInternAtom(d, selection.toUtf8().constData(), True);
    const bool owned = a != None && XGetSelectionOwner(d, a) != None;
    XCloseDisplay(d);
    return owned;
}

} // namespace testsupport

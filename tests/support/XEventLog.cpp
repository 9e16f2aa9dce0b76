/*
 * Keeps one X connection open for the object's life, so events queue there from the moment a
 * window is watched until drain collects them. Without a display, watching does nothing and drain
 * returns an empty list.
 */
#include "XEventLog.h"

#include <X11/Xlib.h>

namespace testsupport {

XEventLog::XEventLog() : m_display(XOpenDisplay(nullptr)) {}

XEventLog::~XEventLog()
{
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

void XEventLog::watch(std::uint64_t window)
{
    auto *d = static_cast<Display *>(m_display);
    if (!d)
        return;
    // XSelectInput replaces this connection's earlier mask for the window, so the last of watch
    // and watchFocus called on one window decides what it reports.
    XSelectInput(d, window, SubstructureNotifyMask | StructureNotifyMask);
    XSync(d, False);
}

void XEventLog::watchFocus(std::uint64_t window)
{
    auto *d = static_cast<Display *>(m_display);
    if (!d)
        return;
    XSelectInput(d, window, FocusChangeMask);
    XSync(d, False);
}

// Returns everything recorded since construction, not just the new events; entries are never
// cleared.
QList<XEventLog::Entry> XEventLog::drain()
{
    auto *d = static_cast<Display *>(m_display);
    if (d) {
        XSync(d, False);
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == ReparentNotify)
                m_entries.append({Entry::Reparent, ev.xreparent.window, ev.xreparent.parent});
            else if (ev.type == DestroyNotify)
                m_entries.append({Entry::Destroy, ev.xdestroywindow.window, ev.xdestroywindow.event});
            else if (ev.type == UnmapNotify)
                m_entries.append({Entry::Unmap, ev.xunmap.window, ev.xunmap.event});
            else if (ev.type == FocusIn)
                m_entries.append({Entry::Focus, ev.xfocus.window, 0,
                                  ev.xfocus.detail != NotifyVirtual && ev.xfocus.detail != NotifyNonlinearVirtual
                                      && ev.xfocus.detail != NotifyPointer});
        }
    }
    return m_entries;
}

} // namespace testsupport

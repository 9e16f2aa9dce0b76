#pragma once
#include <QList>
#include <cstdint>

namespace testsupport {

// Records, on a connection of its own, the reparent and destroy notifications
// for the children of the watched windows, the unmapping of the watched windows
// and their children, and the focus arriving at or below the windows watched
// for focus, in the order the X server sent them.
class XEventLog {
public:
    struct Entry {
        enum Kind { Reparent, Destroy, Focus, Unmap } kind;
        std::uint64_t window;
        std::uint64_t parent; // the new parent for Reparent, the old one for Destroy, the watched one for Unmap, 0 for Focus
        // For Focus: whether the focus came to the watched window itself, not
        // to a window below it.
        bool onWatched = false;
    };
    XEventLog();
    ~XEventLog();
    void watch(std::uint64_t window);
    void watchFocus(std::uint64_t window);
    QList<Entry> drain();

private:
    void *m_display = nullptr;
    QList<Entry> m_entries;
};

} // namespace testsupport

#pragma once
#include "WindowDocking.h"

// Keys the X server would give another program's window docked inside one of
// ours, while a window of ours has the caret. X sends a key to the window under
// the pointer when the focus rests on one of its ancestors; the window manager
// puts the focus on our top-level (an ancestor of the docked window) at every
// activation, also at ones the toolkit asks for by itself on a click, and until
// we have moved the focus on, a key typed with the pointer over the docked
// window would go there. While on, every key bound for the docked window that
// way comes to us instead (a passive grab on the window it is docked in), and
// the toolkit gives it to its own focused widget. Modifier keys are left alone,
// so that a shortcut typed with them still reaches our shortcut grabs. Off while
// the docked window has the caret itself: the grab would then take its keys too.
namespace platform {

class KeyCatch {
public:
    // area: our window the other program's window is docked in.
    explicit KeyCatch(WinId area);
    ~KeyCatch();
    KeyCatch(const KeyCatch &) = delete;
    KeyCatch &operator=(const KeyCatch &) = delete;

    WinId area() const { return m_area; }
    void setActive(bool active);

private:
    WinId m_area;
    bool m_active = false;
};

} // namespace platform

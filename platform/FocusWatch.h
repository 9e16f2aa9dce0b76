#pragma once
#include "WindowDocking.h"

#include <functional>

// Every X focus change in or out of one of our top-level windows. X delivers a
// key to the window under the pointer whenever the focus rests on one of its
// ancestors; a watcher gets the chance to move the focus off such an ancestor the
// moment it lands there, whoever put it there (the window manager, the toolkit,
// another program).
namespace platform {

class FocusWatch {
public:
    // focusChanged: the X focus entered, left or moved inside `topLevel`.
    FocusWatch(WinId topLevel, std::function<void()> focusChanged);
    ~FocusWatch();
    FocusWatch(const FocusWatch &) = delete;
    FocusWatch &operator=(const FocusWatch &) = delete;

    WinId topLevel() const { return m_topLevel; }
    void notifyFocus() const { m_focusChanged(); }

private:
    WinId m_topLevel;
    std::function<void()> m_focusChanged;
};

} // namespace platform

#pragma once
#include "WindowDocking.h"

#include <functional>

// Keys the X server gave one of our windows though they belong to another
// program's window docked inside it. The server sends a key to the window that
// has the focus when the key is typed. When the window manager puts the focus on
// our top-level while our thread is busy, the focus stays there until we can move
// it on, and every key typed meanwhile is queued for us, not for the window the
// user typed into. A relay hands each such key on, in order, to the window it
// belongs to, as the server would have.
namespace platform {

class KeyRelay {
public:
    // target: asked for each key typed into `topLevel` or a window below it that
    // no key grab of ours takes; the window the key belongs to, or 0 to leave the
    // key to the toolkit.
    KeyRelay(WinId topLevel, std::function<WinId()> target);
    ~KeyRelay();
    KeyRelay(const KeyRelay &) = delete;
    KeyRelay &operator=(const KeyRelay &) = delete;

    WinId topLevel() const { return m_topLevel; }
    WinId target() const { return m_target(); }

private:
    WinId m_topLevel;
    std::function<WinId()> m_target;
};

} // namespace platform

#pragma once
#include "WindowDocking.h"

namespace platform {

// Brings the top-level window that holds `w` to the front and gives `w` the
// keyboard focus (X has one input focus per display).
bool setForegroundWindow(WinId w);
bool focusWindow(WinId w);
WinId focusedWindow();
// Whether the top-level window `topLevel` is in front of the user: the window
// manager names it its active window and no window it stacks above it covers
// any part of it. Without a window manager that names an active window:
// whether the keyboard focus is in it.
bool isInFront(WinId topLevel);
// The top-level window (a child of the root, which under a window manager is its
// frame) that holds `w`.
WinId topLevelOf(WinId w);

} // namespace platform

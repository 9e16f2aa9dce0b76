#pragma once
#include "WindowDocking.h"

namespace platform {

// Brings the top-level window that holds `w` to the front and gives `w` the
// keyboard focus (X has one input focus per display).
bool setForegroundWindow(WinId w);
bool focusWindow(WinId w);
WinId focusedWindow();
// The top-level window (a child of the root, which under a window manager is its
// frame) that holds `w`.
WinId topLevelOf(WinId w);

} // namespace platform

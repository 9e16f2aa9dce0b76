#pragma once
#include "WindowDocking.h"

#include <functional>

namespace platform {

// Calls `entered` whenever the X input focus moves into a window below
// `container` (a click into the docked engine gives the engine's window the
// focus by itself; the toolkit of our own window is not told). Ends with stop.
void watchFocusEntering(WinId container, std::function<void()> entered);
void stopWatchingFocus(WinId container);

} // namespace platform

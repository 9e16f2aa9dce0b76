#pragma once
#include <functional>

namespace benchsupport {

// Runs the event loop for ms, as a user waiting for the engine to repaint.
void pause(int ms);
// Runs the event loop until pred holds (checked every 20 ms); false past ms.
bool waitFor(const std::function<bool()> &pred, int ms);

} // namespace benchsupport

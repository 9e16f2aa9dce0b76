#pragma once
#include <QDeadlineTimer>
#include <functional>

namespace wordhost {

// Runs work on a thread of its own and returns when it is done, rethrowing
// what it threw. Meanwhile this thread keeps handling the program's events
// except the user's input, which waits until the work is done: windows are
// painted and timers run, but nothing the user does starts a second piece of
// work. For calls into the engine that may take long (a load is bounded, but
// its bound is seconds).
void RunOffThread(const std::function<void()> &work);

// Handles the program's events except the user's input until `done` (which may
// block for a short while) says so or `deadline` passes; returns whether `done`
// said so. The input given meanwhile is handled once the wait is over.
bool WaitWithoutUserInput(const std::function<bool()> &done, const QDeadlineTimer &deadline);
// Handles the events pending now except the user's input, which is handled
// once the caller's action is over: no command of the form runs inside it.
void ProcessEventsWithoutUserInput();

} // namespace wordhost

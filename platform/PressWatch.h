#pragma once
#include "WindowDocking.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// Sees the user's clicks and keys into one window of ours (the panel the engine
// is docked in): a press the docked engine takes never reaches our toolkit, yet
// the form must know when the user last clicked there, and that the user typed
// into the engine. Nothing is grabbed: the press goes where it always goes.
namespace platform {

class PressWatch {
public:
    // When the news of an input reached this program.
    using Arrival = std::chrono::steady_clock::time_point;
    // inputSeen: called on the watch's own thread for every click over the area
    // and every key typed while the X focus is inside it, with the moment the
    // server's news of it arrived (before the queries that place it).
    explicit PressWatch(std::function<void(Arrival)> inputSeen = {});
    ~PressWatch();
    PressWatch(const PressWatch &) = delete;
    PressWatch &operator=(const PressWatch &) = delete;

    // Presses of the left, middle and right button with the pointer over `area`
    // or a window inside it; 0 stops watching.
    void watch(WinId area);
    // The X server time of the last such press, 0 before the first.
    unsigned long lastPress() const { return m_lastPress.load(); }

private:
    struct Thread;
    std::unique_ptr<Thread> m_thread;
    std::atomic<unsigned long> m_lastPress{0};
    std::function<void(Arrival)> m_inputSeen;
};

} // namespace platform

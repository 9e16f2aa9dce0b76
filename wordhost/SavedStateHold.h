#pragma once
#include <chrono>
#include <mutex>

namespace wordhost {

// The queued box writes keep the document's saved state: while one runs, the
// engine counts no change, the user's own included. A key or click that reaches
// the engine while a write holds the state is taken for an edit of the user's,
// and the document is marked unsaved once no write holds it. The input is seen
// on another thread and placed by queries to the X server, so it is judged by
// the moment its news arrived (the server sends it to the engine and to the
// watch at once): one that arrived before the last hold ended counts though it
// is told after. A harmless extra close question is the price; a lost edit
// would not be. Any thread.
class SavedStateHold {
public:
    using Clock = std::chrono::steady_clock;

    void begin();
    // The hold ends; whether the document must now be marked unsaved.
    bool end();
    // A key or click reached the engine. The end of the hold marks it; true when
    // the hold has just ended and the caller is to have it marked (takePending).
    bool userInput(Clock::time_point arrived);
    // Whether a mark is due and no write holds the state; taken once.
    bool takePending();

private:
    bool takeLocked(); // takePending, with the mutex held
    std::mutex m_mutex;
    int m_active = 0;
    Clock::time_point m_lastEnd{};
    bool m_pending = false;
};

} // namespace wordhost

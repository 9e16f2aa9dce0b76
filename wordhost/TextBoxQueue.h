#pragma once
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace wordhost {

// Engine writes made on a worker thread, so that typing into a field never
// waits on the engine. Each write has a key (the box it writes); a write still
// waiting is dropped when a newer one with its key arrives, and the newer one
// goes to the end, so what runs last for a key is its latest write and a write
// queued after another never runs before it.
//
// The engine serves calls from both threads, but the form's own calls on the
// document go through its one gate (TqvWordFormEx::EnterDocument), which waits
// for the queue first, so that they see every write and never run between a
// box's format and its text.
class TextBoxQueue {
public:
    using Job = std::function<void()>;
    using Write = std::pair<QString, Job>;
    // failed is called on the worker with the message of a write that failed;
    // the writes of its change still waiting are dropped, as a handler that
    // throws skips its own remaining steps. Other changes' writes run on: each
    // is a field's change of its own, and its value would be lost.
    explicit TextBoxQueue(std::function<void(const QString &)> failed);
    ~TextBoxQueue(); // runs what is queued, then ends the worker

    // A write that is a change of its own.
    void put(const QString &key, Job job);
    // Writes that make one change, queued at once: the worker cannot fail one
    // of them before the rest have arrived.
    void put(std::vector<Write> change);
    // Drops the writes still waiting; one under way runs on.
    void discard();
    // Whether every write queued so far has run, waiting at most ms for it.
    bool waitIdle(int ms);
    bool idle() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    struct Queued {
        QString key;
        Job job;
        unsigned long long change;
    };
    std::deque<Queued> m_jobs;
    unsigned long long m_changes = 0;
    bool m_busy = false;
    bool m_stop = false;
    std::function<void(const QString &)> m_failed;
    std::thread m_worker;
};

} // namespace wordhost

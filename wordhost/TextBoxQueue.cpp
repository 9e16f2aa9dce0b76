#include "TextBoxQueue.h"
#include "HostLog.h"
#include "Messages.h"
#include "engine/model/WordShapes.h"

#include <algorithm>

namespace wordhost {

// m_worker is declared last, so the members run() uses exist before the thread starts.
TextBoxQueue::TextBoxQueue(std::function<void(const QString &)> failed)
    : m_failed(std::move(failed)), m_worker([this] { run(); })
{
}

TextBoxQueue::~TextBoxQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void TextBoxQueue::put(const QString &key, Job job)
{
    std::vector<Write> change;
    change.emplace_back(key, std::move(job));
    put(std::move(change));
}

void TextBoxQueue::put(std::vector<Write> change)
{
    if (change.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        const unsigned long long serial = ++m_changes;
        for (auto &[key, job] : change) {
            m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), [&](const Queued &q) { return q.key == key; }),
                         m_jobs.end());
            m_jobs.push_back({key, std::move(job), serial});
        }
    }
    m_wake.notify_one();
}

void TextBoxQueue::discard()
{
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
    if (!m_busy)
        m_done.notify_all();
}

bool TextBoxQueue::waitIdle(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_jobs.empty() && !m_busy; });
}

bool TextBoxQueue::idle() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.empty() && !m_busy;
}

void TextBoxQueue::run()
{
    // The engine's reports of this thread's own changes are told apart from the
    // user's.
    engine::Word::MarkOwnCallerThread();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopping, nothing left
        Job job = std::move(m_jobs.front().job);
        const unsigned long long change = m_jobs.front().change;
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        QString failure;
        try {
            job();
        } catch (const std::exception &e) {
            failure = MessageOf(e);
            qCWarning(lcHost) << "a queued write to the document failed:" << failure;
        }
        lock.lock();
        if (!failure.isNull()) {
            m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), [&](const Queued &q) { return q.change == change; }),
                         m_jobs.end());
            if (m_failed)
                m_failed(failure);
        }
        m_busy = false;
        if (m_jobs.empty())
            m_done.notify_all();
    }
}

} // namespace wordhost

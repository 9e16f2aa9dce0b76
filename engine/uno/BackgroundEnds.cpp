#include "engine/uno/BackgroundEnds.h"
#include "engine/uno/UnoSession.h"
#include "engine/EngineLog.h"
#include "engine/process/LockFile.h"

#include <QCoreApplication>
#include <list>
#include <mutex>
#include <thread>

namespace engine::uno {

namespace {

struct Ending {
    std::shared_ptr<UnoSession> session;
    QStringList documents;
    std::thread thread;
    bool done = false;
};

std::mutex g_mutex;
std::list<Ending> g_endings;


// Waits for the clean-up of endings taken out of the list; the caller no
// longer holds the lock.
void finish(std::list<Ending> &endings)
{
    for (Ending &e : endings)
        e.thread.join();
}

// Takes out of the list the endings `pick` chooses, killing those still running.
template <class Pick>
std::list<Ending> takeOut(Pick pick)
{
    std::list<Ending> out;
    for (auto it = g_endings.begin(); it != g_endings.end();) {
        const auto next = std::next(it);
        if (pick(*it)) {
            if (!it->done && it->session)
                it->session->abort();
            out.splice(out.end(), g_endings, it);
        }
        it = next;
    }
    return out;
}

// Joins the threads that are over; the caller holds the lock.
void reap()
{
    for (auto it = g_endings.begin(); it != g_endings.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        it = g_endings.erase(it);
    }
}

} // namespace

void BackgroundEnds::add(std::shared_ptr<UnoSession> session, const QStringList &documents, int boundMs)
{
    if (!session)
        return;
    static std::once_flag registered;
    std::call_once(registered, [] { qAddPostRoutine([] { finishAll(); }); });
    std::lock_guard lock(g_mutex);
    reap();
    Ending &e = g_endings.emplace_back();
    e.session = session;
    for (const QString &d : documents)
        if (!d.isEmpty())
            e.documents << LockFile::documentKey(d);
    e.thread = std::thread([&e, session, documents, boundMs] {
        const QStringList held = session->quit(boundMs);
        // A killed engine leaves its documents' lock files behind.
        for (const QString &d : documents + held)
            if (!d.isEmpty())
                LockFile::removeIfStale(d);
        std::lock_guard doneLock(g_mutex);
        e.done = true;
        e.session.reset();
    });
}

void BackgroundEnds::finishAll()
{
    std::unique_lock lock(g_mutex);
    std::list<Ending> all = takeOut([](const Ending &) { return true; });
    lock.unlock();
    finish(all);
    if (!all.empty())
        qCInfo(lcEngine) << all.size() << "engines still ending were ended with the program";
}

void BackgroundEnds::release(const QString &document)
{
    const QString key = LockFile::documentKey(document);
    std::unique_lock lock(g_mutex);
    std::list<Ending> holding = takeOut([&](const Ending &e) { return e.documents.contains(key); });
    lock.unlock();
    finish(holding);
}

} // namespace engine::uno

#include "engine/process/SpareEngine.h"
#include "engine/EngineLog.h"
#include "engine/process/LockFile.h"
#include "engine/uno/BackgroundEnds.h"
#include "engine/uno/DocumentAhead.h"
#include "engine/uno/UnoSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <chrono>
#include <QFile>
#include <QTimer>
#include <future>
#include <mutex>

namespace engine {

namespace {
// Lowest priority: the spare's start never slows the program or its engine.
constexpr int SpareNiceness = 19;
// A new spare is started once the open that took the last one has loaded its
// document, not during it.
constexpr int RestartDelayMs = 1500;
// A spare killed because an open loads its document is gone within this.
constexpr int GoneWithinMs = 1000;

struct Spare {
    std::shared_ptr<uno::UnoSession> session;
    std::future<void> attached;
};

// UI thread only.
Spare g_spare;
bool g_wanted = false;
bool g_restartPending = false;
bool g_quitHooked = false;
// Set on the UI thread, read by the spare's worker once it is connected (the
// program may name its document while the first spare starts).
std::mutex g_aheadMutex;
QString g_documentAhead;

QString documentAhead()
{
    std::lock_guard lock(g_aheadMutex);
    return g_documentAhead;
}

// The documents an open is loading into an engine of its own, by their
// canonical paths, and the spare loading its document ahead right now (any
// thread: the open may load on a thread of its own).
std::mutex g_openingMutex;
QStringList g_opening;
std::shared_ptr<uno::UnoSession> g_loadingAhead;
QString g_loadingAheadKey;

QString markerPath(const uno::UnoSession &s)
{
    return s.profileDir() + QLatin1Char('/') + SpareEngine::markerName();
}

void drop()
{
    if (!g_spare.session)
        return;
    // A killed engine ends the connection attempt under way at once.
    g_spare.session->abort();
    if (g_spare.attached.valid())
        g_spare.attached.wait();
    if (const QString path = documentAhead(); !path.isEmpty())
        uno::releaseAheadLock(*g_spare.session, path);
    g_spare = {};
}

// The spare's work on its worker thread: connected, then the document loaded.
void prepare(const std::shared_ptr<uno::UnoSession> &s, bool attach)
{
    if (attach)
        s->attach();
    const QString path = documentAhead();
    if (path.isEmpty())
        return;
    const QString key = LockFile::documentKey(path);
    {
        std::lock_guard lock(g_openingMutex);
        if (g_opening.contains(key))
            return; // loaded ahead once the open has let go of it
        g_loadingAhead = s;
        g_loadingAheadKey = key;
    }
    qCDebug(lcEngine) << "the spare engine loads its document ahead:" << key;
    uno::loadAhead(s, path);
    std::lock_guard lock(g_openingMutex);
    g_loadingAhead.reset();
    g_loadingAheadKey.clear();
}

bool workerDone()
{
    return g_spare.attached.valid() && g_spare.attached.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void restartLater();

// A spare an open took its document from was killed under its worker; it is
// replaced once the worker is done with it. Its process may not be gone yet (a
// kill is not instant), so whether it still runs is not asked: asked too early,
// it would leave the program without a spare.
void replaceAbortedSpare(const std::weak_ptr<uno::UnoSession> &aborted)
{
    const std::shared_ptr<uno::UnoSession> s = aborted.lock();
    if (!s || g_spare.session != s)
        return;
    if (!workerDone()) {
        QTimer::singleShot(50, [aborted] { replaceAbortedSpare(aborted); });
        return;
    }
    drop();
    restartLater();
}

// A new spare a while after the last one went, once the open that made it go
// has loaded its document.
void restartLater()
{
    if (!g_wanted || g_restartPending)
        return;
    g_restartPending = true;
    QTimer::singleShot(RestartDelayMs, [] {
        g_restartPending = false;
        if (g_wanted)
            SpareEngine::keepReady();
    });
}
} // namespace

void SpareEngine::keepReady(const QString &document)
{
    g_wanted = true;
    if (!document.isEmpty() && document != documentAhead()) {
        {
            std::lock_guard lock(g_aheadMutex);
            g_documentAhead = document;
        }
        documentsReleased();
    }
    if (!g_quitHooked) {
        g_quitHooked = true;
        // Ended while the engine's interface library is still up.
        qAddPostRoutine([] { discard(); });
    }
    if (g_spare.session) {
        // The process is looked at only once the worker is done with it.
        if (!workerDone() || g_spare.session->alive())
            return;
        drop();
    }
    auto s = std::make_shared<uno::UnoSession>();
    try {
        s->launch(false, SpareNiceness);
    } catch (const std::exception &e) {
        qCInfo(lcEngine) << "no spare engine:" << e.what();
        return;
    }
    QFile marker(markerPath(*s));
    if (!marker.open(QIODevice::WriteOnly))
        qCInfo(lcEngine) << "the spare engine's profile cannot be marked:" << marker.fileName();
    g_spare.session = s;
    g_spare.attached = std::async(std::launch::async, [s] { prepare(s, true); });
}

void SpareEngine::documentsReleased()
{
    // Only a spare that is connected (its worker has made the main window) and
    // alive, with nothing loaded ahead yet.
    if (documentAhead().isEmpty() || !g_spare.session || !workerDone() || !g_spare.session->frame().is()
        || g_spare.session->aheadModel().is() || !g_spare.session->alive())
        return;
    // The closing form's engine may still be ending with the document: it is
    // ended now, so the spare finds the file free.
    g_spare.attached = std::async(std::launch::async, [s = g_spare.session, path = documentAhead()] {
        uno::BackgroundEnds::release(path);
        prepare(s, false);
    });
}

struct SpareEngine::Taken::Attach {
    std::future<void> attached;
};

SpareEngine::Taken::Taken() = default;
SpareEngine::Taken::Taken(Taken &&) noexcept = default;
SpareEngine::Taken &SpareEngine::Taken::operator=(Taken &&) noexcept = default;
SpareEngine::Taken::~Taken() = default;

SpareEngine::Taken SpareEngine::handOver()
{
    Taken taken;
    if (!g_spare.session)
        return taken;
    Spare spare = std::move(g_spare);
    g_spare = {};
    // A spare still starting finishes at full speed.
    if (!spare.session->restorePriority())
        qCInfo(lcEngine) << "the spare engine keeps its low priority: the system refuses a higher one";
    taken.m_session = std::move(spare.session);
    taken.m_attach = std::make_unique<Taken::Attach>(Taken::Attach{std::move(spare.attached)});
    restartLater();
    return taken;
}

SpareEngine::OpenUnderWay::OpenUnderWay(const QString &document) : m_key(LockFile::documentKey(document))
{
    std::shared_ptr<uno::UnoSession> loading;
    {
        std::lock_guard lock(g_openingMutex);
        g_opening << m_key;
        if (g_loadingAheadKey == m_key)
            loading = g_loadingAhead;
    }
    if (!loading)
        return;
    // It may lock the file in the middle of the open's load: it is ended, its
    // lock file removed once it is gone, and the program's thread replaces it.
    qCInfo(lcEngine) << "the spare engine is ended: an open loads its document" << m_key;
    loading->abort();
    QDeadlineTimer gone(GoneWithinMs);
    while (!gone.hasExpired() && LockFile::holderOf(m_key) == LockFile::Holder::Spare)
        QThread::msleep(10);
    LockFile::removeIfStale(m_key);
    QMetaObject::invokeMethod(
        qApp, [aborted = std::weak_ptr<uno::UnoSession>(loading)] { replaceAbortedSpare(aborted); },
        Qt::QueuedConnection);
}

SpareEngine::OpenUnderWay::~OpenUnderWay()
{
    std::lock_guard lock(g_openingMutex);
    g_opening.removeOne(m_key);
}

std::shared_ptr<uno::UnoSession> SpareEngine::Taken::connected()
{
    std::shared_ptr<uno::UnoSession> s = std::move(m_session);
    if (!s)
        return s;
    try {
        if (m_attach && m_attach->attached.valid())
            m_attach->attached.get();
    } catch (const std::exception &e) {
        qCInfo(lcEngine) << "the spare engine did not start:" << e.what();
        s.reset();
    }
    m_attach.reset();
    // A spare may have died while it waited: one that is ending does not answer.
    if (s && !(s->alive() && s->responds()))
        s.reset();
    if (s)
        QFile::remove(markerPath(*s));
    return s;
}

void SpareEngine::discard()
{
    g_wanted = false;
    drop();
    std::lock_guard lock(g_aheadMutex);
    g_documentAhead.clear();
}

pid_t SpareEngine::pid()
{
    return g_spare.session ? g_spare.session->pid() : 0;
}

bool SpareEngine::ready()
{
    return g_spare.session && workerDone();
}

} // namespace engine

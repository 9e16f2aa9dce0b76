/*
 * Plays both a word processor engine and the form around it in one process, so that FormLife can
 * be driven through opens, engine ends and closes. An engine is a numbered map entry; m_engine
 * names the connected one, and 0 means no connection. An open takes its plan in lifeCheckOpen,
 * then lifeConnectForOpen, lifeLoad and lifeSettle act on it when its step is theirs, failing by
 * exception. An engine that ends on its own is reported through the event loop, so code waiting
 * for that report must let the loop run.
 */
#include "StandInEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTimer>
#include <stdexcept>

namespace {
// The engine's texts, as the engine layer reports them.
const char *const MsgRefused = "文書が見つかりません．";
const char *const MsgFailed = "文書を読み込めません．";
const char *const MsgAsked = "ワードプロセッサが確認を求めたため，読み込みを中止しました．";
const char *const MsgNoAnswer = "ワードプロセッサが応答しないため，処理を中止しました．";
const char *const MsgGone = "ワードプロセッサとの接続が切れました．";

// Being noreturn, it lets the cases in step() that end in it go without a break. The UTF-8 text
// comes back as a QString through lifeMessageOf.
[[noreturn]] void fail(const char *message)
{
    throw std::runtime_error(message);
}

// Polls the loop instead of sleeping, so a close or timer queued meanwhile still runs during the
// hang.
void waitBound()
{
    const QDeadlineTimer bound(StandInEngine::HangBoundMs);
    while (!bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
} // namespace

// life is the first member, so it gets *this before events, plans and the engine map are
// constructed; its constructor must not use them through the port.
StandInEngine::StandInEngine() : life(*this)
{
    QObject::connect(&life, &wordhost::FormLife::documentOpened, &life,
                     [this](const QString &path) { events << QStringLiteral("opened:") + QFileInfo(path).fileName(); });
    QObject::connect(&life, &wordhost::FormLife::openFailed, &life,
                     [this](const QString &message) { events << QStringLiteral("failed:") + message; });
    QObject::connect(&life, &wordhost::FormLife::engineEnded, &life, [this] { events << QStringLiteral("ended"); });
    QObject::connect(&life, &wordhost::FormLife::closed, &life, [this] { events << QStringLiteral("closed"); });
}

// ---- the user's actions

void StandInEngine::show(const QString &firstDocument)
{
    m_visible = true;
    // The form's show connects an engine, keeping one that never held a document.
    if (!m_engine || !current().alive || current().heldDocument) {
        endEngine();
        connectEngine();
    }
    life.shown();
    // The showing change comes from the event loop once the window is on screen.
    QTimer::singleShot(0, &life, [this, firstDocument] {
        // Visibility is checked when the timer fires: a close that came after show() leaves the
        // first document unopened.
        life.runGuarded([&] {
            if (m_visible)
                life.firstOpen(firstDocument);
        });
    });
}

void StandInEngine::openFile(const QString &path, bool asTemplate)
{
    life.runGuarded([&] { life.open(path, asTemplate); });
}

void StandInEngine::requestClose()
{
    life.closeRequested();
}

void StandInEngine::useDocument(const std::function<void()> &during)
{
    life.runGuarded([&] {
        const wordhost::FormLife::Use use(life);
        during();
        // Delivers an end caused by during() while the Use is still held, so the life hears of it
        // in the middle of the action.
        QCoreApplication::processEvents();
        events << QStringLiteral("action");
        if (!m_engine || !current().alive)
            fail(MsgGone);
    });
}

void StandInEngine::killEngine()
{
    if (m_engine && current().alive)
        die(false);
}

// Counts over every engine ever connected, so one left running after its replacement shows up as
// an extra.
int StandInEngine::liveEngines() const
{
    int n = 0;
    for (const auto &[id, e] : m_engines)
        n += e.alive ? 1 : 0;
    return n;
}

// ---- the engine

void StandInEngine::connectEngine()
{
    // Numbers start at 1 and are not reused, which lets die() tell a late report from one about
    // the present engine.
    m_engine = ++m_lastEngine;
    m_engines[m_engine] = Engine{};
}

void StandInEngine::endEngine()
{
    if (!m_engine)
        return;
    Engine &e = current();
    if (e.alive) {
        e.alive = false;
        e.endedOnPurpose = true;
    }
    // The entry stays in the map, but an end report still queued for it no longer matches and is
    // dropped.
    m_engine = 0;
}

void StandInEngine::die(bool onPurpose)
{
    Engine &e = current();
    e.alive = false;
    e.endedOnPurpose = onPurpose;
    if (onPurpose)
        return;
    // A real process's end is seen by a watch in the event loop, and only while
    // the engine is still the connection's.
    QMetaObject::invokeMethod(
        &life,
        [this, id = m_engine] {
            // If engine 1 dies and an open connects engine 2 first, the ids differ and nothing is
            // reported.
            if (m_engine == id)
                life.reportEngineEnded();
        },
        Qt::QueuedConnection);
}

void StandInEngine::runHook(Step s)
{
    const auto it = onStep.find(s);
    if (it == onStep.end())
        return;
    // Taken out before it runs, so a hook that leads to the same step again is not repeated and
    // may set a new one.
    const std::function<void()> hook = std::move(it->second);
    onStep.erase(it);
    hook();
}

void StandInEngine::step(Step s)
{
    runHook(s);
    if (m_plan.at == s) {
        switch (m_plan.act) {
        case Act::Succeed:
        case Act::Refuse:
            break;
        case Act::Fail:
            fail(MsgFailed);
        case Act::Ask:
            die(true);
            fail(MsgAsked);
        case Act::Hang:
            waitBound();
            die(true);
            fail(MsgNoAnswer);
        case Act::Die:
            // No throw here: the loop below delivers the end report, then the check after it fails
            // with MsgGone.
            die(false);
            break;
        }
    }
    // Loading and docking run the event loop.
    QCoreApplication::processEvents();
    if (!m_engine || !current().alive)
        fail(MsgGone);
}

bool StandInEngine::lifeEngineEndedUnexpectedly(int)
{
    return m_engine && !current().alive && !current().endedOnPurpose;
}

std::optional<wordhost::TOpenTarget> StandInEngine::lifeCheckOpen(const QString &path, bool asTemplate,
                                                                   QString &failure)
{
    // One plan is used up by each open, a reopen included, so plans set after the first open apply
    // to the next.
    m_plan = plans.isEmpty() ? Plan{} : plans.takeFirst();
    runHook(Step::Check);
    if (m_plan.act == Act::Refuse) {
        failure = QString::fromUtf8(MsgRefused);
        return std::nullopt;
    }
    return wordhost::TOpenTarget{path, asTemplate, asTemplate ? std::optional<QString>(path) : std::nullopt};
}

void StandInEngine::lifeConnectForOpen()
{
    // An engine that never held a document is kept; any other is replaced.
    if (!m_engine || !current().alive || current().heldDocument) {
        endEngine();
        connectEngine();
    }
    step(Step::Connect);
}

wordhost::TLoadResult StandInEngine::lifeLoad(const wordhost::TOpenTarget &target)
{
    // Logged before the step, so a failed load shows too. The fields below change only once the
    // step has succeeded; an engine whose load failed therefore still counts as never having held
    // a document.
    events << QStringLiteral("load:") + QFileInfo(target.path).fileName()
                  + (target.isTemplate ? QStringLiteral("(T)") : QString());
    step(Step::Load);
    current().heldDocument = true;
    m_openedFile = target.path;
    m_openedAsTemplate = target.isTemplate;
    return {target.path, true};
}

void StandInEngine::lifeSettle()
{
    // The docking, then the engine answers once within the bound (the form's
    // gate to the document).
    runHook(Step::Settle);
    wordhost::FormLife::Use use(life);
    // Read before the plan acts: an engine already dead on entry ends in MsgGone, one lost in here
    // in MsgNoAnswer.
    const bool live = current().alive;
    const bool hang = m_plan.at == Step::Settle && m_plan.act == Act::Hang;
    if (m_plan.at == Step::Settle) {
        if (m_plan.act == Act::Die)
            die(false);
        else if (hang)
            waitBound();
        else if (m_plan.act == Act::Fail)
            fail(MsgFailed);
    }
    QCoreApplication::processEvents();
    if (use.outermost() && live && (hang || !current().alive)) {
        // The watchdog ends an engine that did not answer; its end is an
        // engine's end like any other.
        if (current().alive)
            die(false);
        use.giveUp(true);
        fail(MsgNoAnswer);
    }
    if (!current().alive)
        fail(MsgGone);
}

std::optional<QString> StandInEngine::lifeOwnFile() const
{
    // m_openedFile is then the template's path, not a file of the document's own.
    if (m_openedAsTemplate)
        return std::nullopt;
    return m_openedFile;
}

// ---- the form around the life

void StandInEngine::lifeCloseLater()
{
    QTimer::singleShot(0, &life, [this] { requestClose(); });
}

bool StandInEngine::lifeAskReopen()
{
    events << QStringLiteral("ask");
    if (auto during = std::exchange(whileAsking, nullptr))
        during();
    return reopenAnswers.isEmpty() ? true : reopenAnswers.takeFirst();
}

void StandInEngine::lifeTellEngineEnded()
{
    events << QStringLiteral("tell");
    if (auto during = std::exchange(whileAsking, nullptr))
        during();
}

void StandInEngine::lifeShowError(const QString &message)
{
    events << QStringLiteral("error:") + message;
}

bool StandInEngine::lifeDiscardAllowed()
{
    // Thrown before the question is logged, so a stuck engine leaves no "discard?" in events.
    if (engineStuckAtClose)
        fail(MsgNoAnswer);
    events << QStringLiteral("discard?");
    return discardAllowed;
}

void StandInEngine::lifeCloseForm()
{
    m_visible = false;
    endEngine();
}

// The one way to the document: every wdf method and toolbar action enters the
// gate before it calls the engine, so that the queued box writes have reached
// the document and a hung engine is ended within a bound instead of holding
// the program.
#include "DocumentPartPrivate.h"
#include "HostLog.h"
#include "OffThread.h"
#include "engine/EngineError.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <atomic>
#include <memory>

namespace wordhost {

namespace {
// How often the program is drawn while it waits for the worker.
constexpr int PaintSliceMs = 20;
// The worker's call fails once the watchdog has killed the engine; this is how
// long that may take beyond the bound before the part stops waiting for it.
constexpr int KillGraceMs = 3000;
const QString MsgNoAnswer = QStringLiteral("ワードプロセッサが応答しないため，処理を中止しました．");
} // namespace

DocumentPart::DocumentGate DocumentPart::EnterDocument(int actionBoundMs)
{
    return DocumentGate(*d, actionBoundMs);
}

DocumentPart::DocumentGate::DocumentGate(DocumentPartPrivate &part, int actionBoundMs) : m_use(part.m_life)
{
    const bool outer = m_use.outermost();
    QPointer<TWordApplication> app = part.FwdfWordApp;
    const bool live = app && app->IsAlive();
    auto answered = std::make_shared<std::atomic<bool>>(!live);
    if (outer && live) {
        app->ArmWatchdog(EngineAnswerBoundMs);
        // Behind every queued write: once it has run, the engine has taken them
        // all and answered after them.
        part.m_textBoxQueue->put(
            QStringLiteral("engine answers"), [check = app->ResponseCheck(), answered] { *answered = check(); });
    }
    // The program is drawn and its timers run while it waits; the user's input
    // waits until the action is over.
    WaitWithoutUserInput(
        [&] { return part.m_textBoxQueue->waitIdle(PaintSliceMs); }, QDeadlineTimer(EngineAnswerBoundMs + KillGraceMs));
    if (!outer || !live)
        return;
    if (app && app == part.FwdfWordApp && *answered && app->IsAlive()) {
        app->ArmWatchdog(actionBoundMs);
        return;
    }
    qCWarning(lcHost) << "the engine did not answer within" << EngineAnswerBoundMs << "ms; the action is given up";
    const bool ours = app && app == part.FwdfWordApp;
    if (ours) {
        // Ended by the watchdog or on its own: gone at once, and the part knows
        // it is lost before the action's error reaches anyone.
        app->ArmWatchdog(0);
        app->WaitForExit(KillGraceMs);
        app->DisarmWatchdog();
    }
    m_use.giveUp(ours);
    throw engine::EngineError(MsgNoAnswer);
}

void DocumentPart::wdfFlushTextBoxes()
{
    EnterDocument();
}

bool DocumentPart::wdfTextBoxesIdle() const
{
    return d->m_textBoxQueue->idle();
}

engine::Word::Document DocumentPartPrivate::WorkerDocument()
{
    // The worker never uses the form thread's handles: its look-ups go through
    // a document handle of its own, so the shape index, the shape handles and
    // their texts it uses are its own too.
    if (m_workerDocFor != m_documentSerial) {
        m_workerDoc
            = FwdfWordDoc && FwdfWordDoc->isConnected() ? FwdfWordDoc->document().Separate() : engine::Word::Document();
        m_workerDocFor = m_documentSerial;
    }
    return m_workerDoc;
}

} // namespace wordhost

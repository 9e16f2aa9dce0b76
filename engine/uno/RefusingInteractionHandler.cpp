/*
 * Records each question the engine asks and then answers it with a refusing continuation. The
 * loader reads the records once the load is over to work out why it failed. Since the engine's
 * calls may arrive on another thread, the records are written and copied out under one mutex.
 */
#include "engine/uno/RefusingInteractionHandler.h"

#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/ErrorCodeRequest.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>
#include <com/sun/star/ucb/InteractiveIOException.hpp>
#include <com/sun/star/uno/Exception.hpp>

namespace engine::uno {

using namespace css;

void RefusingInteractionHandler::handle(const Reference<task::XInteractionRequest> &request)
{
    const EngineCall call(this);
    if (!request.is())
        return;
    {
        // Held only while recording: select() below calls into the engine, and a further question
        // arriving meanwhile must not block on this lock.
        std::lock_guard lock(m_mutex);
        const Any what = request->getRequest();
        uno::Exception e;
        m_last = (what >>= e) && !e.Message.isEmpty() ? toQ(e.Message) : toQ(what.getValueTypeName());
        m_requests.append(toQ(what.getValueTypeName()));
        ucb::InteractiveIOException io;
        if (what >>= io)
            m_ioErrors.append(int(io.Code));
        // Extraction also succeeds for types derived from the target, so a more specific request
        // still yields its code.
        task::ErrorCodeRequest code;
        if (what >>= code)
            m_errorCodes.append(quint32(code.ErrCode));
    }
    // Abort where the question allows it, else the "no" answer: never the one
    // that lets the engine go on with something the user did not ask for.
    const auto continuations = request->getContinuations();
    // The whole list is searched for an abort first, so with disapprove listed before abort, abort
    // is still chosen.
    for (const auto &c : continuations) {
        Reference<task::XInteractionAbort> abort(c, UNO_QUERY);
        if (abort.is()) {
            abort->select();
            return;
        }
    }
    // When neither kind is offered, nothing is selected and the question stays unanswered.
    for (const auto &c : continuations) {
        Reference<task::XInteractionDisapprove> no(c, UNO_QUERY);
        if (no.is()) {
            no->select();
            return;
        }
    }
}

QList<int> RefusingInteractionHandler::ioErrors() const
{
    std::lock_guard lock(m_mutex);
    return m_ioErrors;
}

QList<quint32> RefusingInteractionHandler::errorCodes() const
{
    std::lock_guard lock(m_mutex);
    return m_errorCodes;
}

QString RefusingInteractionHandler::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

QStringList RefusingInteractionHandler::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Matches part of the full type name, case-sensitively: "PasswordRequest" also finds
// com.sun.star.task.DocumentPasswordRequest.
bool RefusingInteractionHandler::asked(const QString &typeNamePart) const
{
    std::lock_guard lock(m_mutex);
    for (const QString &r : m_requests)
        if (r.contains(typeNamePart))
            return true;
    return false;
}

} // namespace engine::uno

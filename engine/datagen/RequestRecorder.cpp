/*
 * Records the type name of each non-null request, then selects its first abort continuation; a
 * request offering none is recorded but left unanswered. The mutex guards the list for readers on
 * other threads.
 */
#include "RequestRecorder.h"

#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>

namespace datagen {

using namespace css;
using engine::uno::Reference;
using engine::uno::toQ;
using engine::uno::UNO_QUERY;

void RequestRecorder::handle(const Reference<task::XInteractionRequest> &request)
{
    if (!request.is())
        return;
    {
        // The lock ends before abort->select(), so that call runs without the mutex held.
        std::lock_guard lock(m_mutex);
        m_requests.append(toQ(request->getRequest().getValueTypeName()));
    }
    const auto continuations = request->getContinuations();
    for (const auto &c : continuations) {
        Reference<task::XInteractionAbort> abort(c, UNO_QUERY);
        if (abort.is()) {
            abort->select();
            return;
        }
    }
}

QStringList RequestRecorder::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool RequestRecorder::asked(const QString &typeNamePart) const
{
    // A case-sensitive substring match: "PasswordRequest" also finds "DocumentPasswordRequest".
    std::lock_guard lock(m_mutex);
    for (const QString &r : m_requests)
        if (r.contains(typeNamePart))
            return true;
    return false;
}

} // namespace datagen

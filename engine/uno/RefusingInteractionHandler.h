#pragma once
#include "engine/uno/Callback.h"
#include "engine/uno/UnoBase.h"

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

#include <QStringList>
#include <mutex>

namespace engine::uno {

// Answers every question the engine would put to the user while loading (a
// password, a missing file, a repair offer, filter options) with "abort" or "no", so the engine never
// waits on a prompt of its own inside the docked window. Remembers what was asked.
// Made with makeCallback().
class RefusingInteractionHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const Reference<css::task::XInteractionRequest> &request) override;
    // The message of the last question, or its type name where it has none.
    QString lastRequest() const;
    // The type names of every question, in the order asked.
    QStringList requests() const;
    bool asked(const QString &typeNamePart) const;
    // The codes of the input/output errors reported (ucb::IOErrorCode), and of
    // the engine's own error codes, in the order reported.
    QList<int> ioErrors() const;
    QList<quint32> errorCodes() const;

protected:
    RefusingInteractionHandler() = default;

private:
    mutable std::mutex m_mutex;
    QString m_last;
    QStringList m_requests;
    QList<int> m_ioErrors;
    QList<quint32> m_errorCodes;
};

} // namespace engine::uno

#pragma once
#include "engine/uno/UnoBase.h"

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

#include <QStringList>
#include <mutex>

namespace datagen {

// Answers every question the engine asks while loading with "abort" and keeps
// the kind of each question (its type name, e.g. a password request), which is
// what tells a password-protected file from a damaged one.
class RequestRecorder : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const engine::uno::Reference<css::task::XInteractionRequest> &request) override;
    QStringList requests() const;
    bool asked(const QString &typeNamePart) const;

private:
    mutable std::mutex m_mutex;
    QStringList m_requests;
};

} // namespace datagen

#pragma once
#include "UnoBase.h"

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

#include <mutex>

namespace engine::uno {

// Answers every question the engine would put to the user while loading (a
// password, a missing file, a repair offer) with "abort", so the engine never
// waits on a prompt of its own inside the docked window. Remembers what was asked.
class RefusingInteractionHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const Reference<css::task::XInteractionRequest> &request) override;
    QString lastRequest() const;

private:
    mutable std::mutex m_mutex;
    QString m_last;
};

} // namespace engine::uno

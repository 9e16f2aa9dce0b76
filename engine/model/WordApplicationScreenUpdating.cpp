// Word's ScreenUpdating: the engine holds back the repainting of a document
// while its controllers are locked.
#include "engine/model/WordApplication.h"
#include "engine/uno/Access.h"
#include "engine/uno/DocumentImpl.h"

namespace engine {

using namespace uno;

void TWordApplication::setScreenUpdating(bool on)
{
    if (on) {
        if (m_screenLocked.isNull())
            return;
        Word::Document held = std::exchange(m_screenLocked, {});
        // A document closed meanwhile has taken its lock with it.
        if (!Access::d(held)->model.is() || Access::d(held)->session.expired())
            return;
        guarded([&] {
            if (Access::d(held)->model->hasControllersLocked())
                Access::d(held)->model->unlockControllers();
        });
        return;
    }
    if (!m_screenLocked.isNull())
        return;
    auto model = guarded([&] { return session().currentModel(); });
    if (!model.is())
        return; // no document, nothing to repaint
    guarded([&] { model->lockControllers(); });
    m_screenLocked = makeDocument(m_session, model);
}

} // namespace engine

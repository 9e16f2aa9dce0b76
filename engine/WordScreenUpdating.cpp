// Word's ScreenUpdating: the engine holds back the repainting of a document
// while its controllers are locked.
#include "WordApplication.h"
#include "uno/DocumentImpl.h"

namespace engine {

using namespace uno;

void TWordApplication::setScreenUpdating(bool on)
{
    if (on) {
        if (m_screenLocked.isNull())
            return;
        Word::Document held = std::exchange(m_screenLocked, {});
        // A document closed meanwhile has taken its lock with it.
        if (!held.d->model.is() || held.d->session.expired())
            return;
        guarded([&] {
            if (held.d->model->hasControllersLocked())
                held.d->model->unlockControllers();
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

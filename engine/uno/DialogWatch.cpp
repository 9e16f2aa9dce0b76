/*
 * Keeps a list of the engine's dialogs as window events name them, and passes each event on
 * through `m_changed`. Events add to the list, while `anyShown` asks the listed windows for their
 * visibility and drops the hidden ones. Both sides share `m_dialogs` under `m_mutex`, which is not
 * held during calls to the engine.
 */
#include "engine/uno/DialogWatch.h"

#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>

#include <algorithm>

namespace engine::uno {

using namespace css;

namespace {
bool isDialog(const Reference<css::uno::XInterface> &w)
{
    return Reference<awt::XDialog>(w, UNO_QUERY).is() || Reference<awt::XMessageBox>(w, UNO_QUERY).is();
}

std::uint64_t xWindowOf(const Reference<css::uno::XInterface> &w)
{
    try {
        Reference<awt::XSystemDependentWindowPeer> peer(w, UNO_QUERY);
        awt::SystemDependentXWindow xw;
        if (peer.is() && (peer->getWindowHandle(Sequence<sal_Int8>(16), lang::SystemDependent::SYSTEM_XWINDOW) >>= xw))
            return static_cast<std::uint32_t>(xw.WindowHandle);
    } catch (const uno::Exception &) {
        // Its window is gone already: the dialog is still counted.
    }
    return 0;
}
} // namespace

void DialogWatch::detach()
{
    // `m_changed` runs under this same mutex, so a call in progress ends before it is cleared. For
    // that reason the callback must not call `detach` or `anyShown`: the mutex is not recursive.
    std::lock_guard lock(m_mutex);
    m_changed = nullptr;
}

bool DialogWatch::keep(const Reference<css::uno::XInterface> &source)
{
    if (!isDialog(source))
        return false;
    std::lock_guard lock(m_mutex);
    // Repeated news of one dialog leaves a single entry.
    if (std::find(m_dialogs.begin(), m_dialogs.end(), source) == m_dialogs.end())
        m_dialogs.push_back(source);
    return true;
}

void DialogWatch::windowOpened(const lang::EventObject &e)
{
    const EngineCall call(this);
    // The handle is fetched before the lock is taken, because fetching it calls the engine.
    const std::uint64_t xid = keep(e.Source) ? xWindowOf(e.Source) : 0;
    std::lock_guard lock(m_mutex);
    if (m_changed)
        m_changed(xid);
}

void DialogWatch::windowClosed(const lang::EventObject &e)
{
    const EngineCall call(this);
    // A dialog that was up before the watch began is met here first.
    keep(e.Source);
    std::lock_guard lock(m_mutex);
    if (m_changed)
        m_changed(0);
}

bool DialogWatch::anyShown()
{
    std::vector<Reference<css::uno::XInterface>> dialogs;
    {
        // Asking on a copy lets events arriving meanwhile take the mutex instead of blocking the
        // engine's thread.
        std::lock_guard lock(m_mutex);
        dialogs = m_dialogs;
    }
    // Each window answers under the engine's lock. A dialog hidden or gone is
    // let go: shown again, the news names it again.
    bool shown = false;
    std::vector<Reference<css::uno::XInterface>> gone;
    for (const auto &d : dialogs) {
        bool visible = false;
        try {
            Reference<awt::XWindow2> w(d, UNO_QUERY);
            visible = w.is() && w->isVisible();
        } catch (const lang::DisposedException &) {
        }
        // The loop goes on after a visible dialog, so that every hidden one is found.
        shown = shown || visible;
        if (!visible)
            gone.push_back(d);
    }
    std::lock_guard lock(m_mutex);
    // Removing only what was found gone keeps dialogs added during the asking.
    std::erase_if(m_dialogs, [&](const auto &d) { return std::find(gone.begin(), gone.end(), d) != gone.end(); });
    return shown;
}

} // namespace engine::uno

#pragma once
#include "engine/uno/Callback.h"
#include "engine/uno/UnoBase.h"

#include <com/sun/star/awt/XTopWindowListener.hpp>
#include <cppuhelper/implbase1.hxx>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine::uno {

// Told by the engine's toolkit whenever one of its top-level windows is shown
// or hidden; keeps the engine's dialogs that are up. The engine calls it on a
// thread of the bridge: `changed` must only hand the news on.
//
// The dialogs are kept as the news names them and asked one by one whether
// they are still shown. The toolkit's own list of top windows is never walked:
// the engine reads that list without its lock, and a dialog torn down on its
// main thread in that moment ends the engine.
class DialogWatch : public cppu::WeakImplHelper1<css::awt::XTopWindowListener> {
public:
    // A top-level window of the engine came, went or changed its state; window:
    // the X window of a dialog that was shown (0 otherwise). Whether a dialog is
    // up is asked afterwards: the engine does not report every hide as a close.
    using Changed = std::function<void(std::uint64_t window)>;
    // No news is handed on after this returns.
    void detach();
    // Whether a dialog the news named is on screen now. Asks the engine: never
    // from inside a call of the engine to this watch.
    bool anyShown();

    void SAL_CALL windowOpened(const css::lang::EventObject &e) override;
    void SAL_CALL windowClosed(const css::lang::EventObject &e) override;
    void SAL_CALL windowClosing(const css::lang::EventObject &) override {}
    // Called without a virtual call: the object is first touched inside
    // windowClosed, after its EngineCall.
    void SAL_CALL windowMinimized(const css::lang::EventObject &e) override { DialogWatch::windowClosed(e); }
    void SAL_CALL windowNormalized(const css::lang::EventObject &e) override { DialogWatch::windowClosed(e); }
    void SAL_CALL windowActivated(const css::lang::EventObject &e) override { DialogWatch::windowClosed(e); }
    void SAL_CALL windowDeactivated(const css::lang::EventObject &e) override { DialogWatch::windowClosed(e); }
    void SAL_CALL disposing(const css::lang::EventObject &) override {}

protected:
    // Made with makeCallback().
    explicit DialogWatch(Changed changed) : m_changed(std::move(changed)) {}

private:
    // Keeps `source` when it is a dialog; whether it is tells.
    bool keep(const Reference<css::uno::XInterface> &source);

    Changed m_changed;
    std::mutex m_mutex;
    std::vector<Reference<css::uno::XInterface>> m_dialogs;
};

} // namespace engine::uno

#include "engine/uno/DialogWatch.h"
#include "engine/uno/DeprecatedCalls.h"

#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>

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
    std::lock_guard lock(m_mutex);
    m_changed = nullptr;
}

void DialogWatch::windowOpened(const lang::EventObject &e)
{
    const EngineCall call(this);
    const std::uint64_t xid = isDialog(e.Source) ? xWindowOf(e.Source) : 0;
    std::lock_guard lock(m_mutex);
    if (m_changed)
        m_changed(xid);
}

void DialogWatch::windowClosed(const lang::EventObject &)
{
    const EngineCall call(this);
    std::lock_guard lock(m_mutex);
    if (m_changed)
        m_changed(0);
}

bool anyDialogShown(const Reference<XComponentContext> &ctx)
{
    // An engine that has ended has no dialogs.
    if (!ctx.is())
        return false;
    Reference<awt::XExtendedToolkit> tk(awt::Toolkit::create(ctx), UNO_QUERY_THROW);
    for (const Reference<awt::XTopWindow> &top : deprecated::topWindowsOf(tk)) {
        Reference<awt::XWindow2> w(top, UNO_QUERY);
        if (isDialog(top) && w.is() && w->isVisible())
            return true;
    }
    return false;
}

} // namespace engine::uno

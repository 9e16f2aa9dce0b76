// Docking the engine's main window, and taking it out again when the
// connection ends.
#include "HostLog.h"
#include "KeyRouting.h"
#include "Messages.h"
#include "OffThread.h"
#include "engine/model/WordApplication.h"
#include "platform/WindowDocking.h"
#include "platform/WindowFocus.h"
#include "qvVaziVu.h"

#include <unistd.h>

namespace wordhost {

void TqvWordFormEx::viewConnectionClosing()
{
    m_engineLetGo = true;
    emit screenInputsChanged();
    AttachWordInput(false);
}

void TqvWordFormEx::viewConnectionClosed()
{
    m_engineLetGo = false;
    // The engine's dialogs went with it: the form they kept disabled comes back.
    if (m_engineDialogUp) {
        ForgetEngineDialog();
        m_focusBeforeEngineDialog = nullptr;
        setEnabled(true);
    }
    emit screenInputsChanged();
}

void TqvWordFormEx::viewDockForLoad()
{
    // One docked already is left mapped.
    if (!platform::isDescendant(FwdfWordHandle, PanelLeft->winId()))
        platform::dockWindow(FwdfWordHandle, PanelLeft->winId(), PanelDeviceSize());
}

void TqvWordFormEx::viewDockAfterFailedOpen()
{
    if (platform::isDescendant(FwdfWordHandle, PanelLeft->winId()))
        return;
    try {
        DockWordWindow();
    } catch (const std::exception &e) {
        qCWarning(lcHost) << "docking the engine after a failed open:" << MessageOf(e);
    }
}

void TqvWordFormEx::DockWordWindow()
{
    AttachWordInput(true);
    if (FwdfWordHandle == 0 || !FwdfWordApp)
        return;
    const QSize size = PanelDeviceSize();
    if (!platform::isDescendant(FwdfWordHandle, PanelLeft->winId())) {
        // The engine shows its window itself when a document loads; hidden first,
        // it takes the docking as a fresh start and maps it again as a child.
        FwdfWordApp->setVisible(false);
        platform::dockWindow(FwdfWordHandle, PanelLeft->winId(), size);
    }
    // A child window has no caption or border of its own.
    if (FwdfWordVersionNo >= 12 && !IsOSBeforeVista && window()->isVisible())
        platform::raiseWindow(platform::topLevelOf(winId()));
    platform::placeWindow(FwdfWordHandle, QRect(QPoint(0, 0), size));
    platform::raiseWindow(FwdfWordHandle);
    if (!platform::isWindowMapped(FwdfWordHandle))
        FwdfWordApp->setVisible(true);
}

HWND TqvWordFormEx::AttachWordInput(bool Attach)
{
    // X11 has one input focus per display: the docked window and the form share
    // it already, and only the two threads are recorded: the engine's toolkit
    // runs on its main thread, whose id is the process id, and the form's is
    // this one.
    if (Attach) {
        WordThreadID = FwdfWordApp ? std::uint32_t(FwdfWordApp->ProcessId()) : 0;
        FormThreadID = std::uint32_t(gettid());
        platform::raiseWindow(FwdfWordHandle);
        ProcessEventsWithoutUserInput();
        return platform::focusedWindow();
    }
    WordThreadID = 0;
    FormThreadID = 0;
    return platform::focusedWindow();
}

void TqvWordFormEx::wdfCancelInput()
{
    // Nothing is sent: an open composition is in the engine's text already, and
    // an Enter would insert a paragraph (docs/platform.md).
}

void TqvWordFormEx::wdfSetFocusWord()
{
    if (!FwdfFileOpened)
        return;
    m_keyRouting->keysToEngine(true);
}

} // namespace wordhost

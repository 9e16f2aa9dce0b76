// Starting the engine, docking its main window, ending the connection.
#include "qvVaziVu.h"
#include "KeyRouting.h"
#include "OffThread.h"
#include "platform/WindowDocking.h"
#include "platform/WindowFocus.h"

#include <unistd.h>

namespace wordhost {

void TqvWordFormEx::CloseConnection()
{
    // The document is closed unsaved: the writes still waiting are dropped, and
    // the one under way (bounded by the engine's end at the latest) is over
    // before the engine goes, so that its failure is not taken for news.
    m_textBoxQueue->discard();
    m_textBoxQueue->waitIdle(EngineAnswerBoundMs);
    wdfStopHook(false);
    AttachWordInput(false);
    m_connection->close();
    // The engine's dialogs went with it: the form they kept disabled comes back.
    if (m_engineDialogUp) {
        ForgetEngineDialog();
        m_focusBeforeEngineDialog = nullptr;
        setEnabled(true);
    }
    // A closing form opens nothing more: the program's spare may load the
    // document it keeps ready, which this form may have been holding.
    if (m_life.state() == TFormState::Closing)
        engine::TWordApplication::DocumentsReleased();
}

bool TqvWordFormEx::wdfWordAppConnect()
{
    wdfCancelInput();
    bool result = false;
    // An engine that has never held a document is as fresh as a new one: the
    // form's first open keeps the engine it was shown with. Its window stays
    // docked and mapped through the load: the engine's own idea of its focus
    // stays true (one hidden and shown again no longer takes the keyboard on a
    // click), and the window is mapped once.
    if (m_connection->untouched()) {
        UpdateToolButtons();
        return FwdfWordHandle != 0;
    }
    // An old engine that fails to end is killed: it never keeps the new one from
    // starting.
    if (FwdfWordApp)
        CloseConnection();

    m_connection->open(DocumentExpected());
    if (FwdfWordHandle != 0) {
        if (!OldWordPositionFlag) {
            m_connection->recordPlacement();
            FwdfWordVersion = FwdfWordApp->Version();
            FwdfWordVersionNo = VersionNumberOf(FwdfWordVersion);
        }
        result = true;
    }
    UpdateToolButtons();
    return result;
}

void TqvWordFormEx::DockWordWindow()
{
    AttachWordInput(true);
    if (FwdfWordHandle == 0 || !FwdfWordApp)
        return;
    const QSize size = PanelLeft->size();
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

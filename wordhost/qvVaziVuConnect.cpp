// Starting the engine, finding and docking its main window, giving it back.
#include "qvVaziVu.h"
#include "platform/WindowDocking.h"
#include "platform/WindowFocus.h"

#include <QApplication>
#include <QCoreApplication>
#include <unistd.h>

namespace wordhost {

void TqvWordFormEx::GiveBackWordWindow()
{
    if (!OldWordPositionFlag)
        return;
    // On X11 the window must leave our panel in every case: X destroys child
    // windows with their parent.
    platform::undockWindow(FwdfWordHandle, QRect(OldWordLeft, OldWordTop, OldWordWidth, OldWordHeight));
    OldWordPositionFlag = false;
    if (OldWordWindowState == engine::Word::wdWindowStateMaximize) {
        FwdfWordApp->setVisible(false);
        FwdfWordApp->setWindowState(engine::Word::wdWindowStateMaximize);
        return;
    }
    FwdfWordApp->setWindowState(OldWordWindowState);
    FwdfWordApp->setLeft(OldWordLeft);
    FwdfWordApp->setTop(OldWordTop);
    FwdfWordApp->setWidth(OldWordWidth);
    FwdfWordApp->setHeight(OldWordHeight);
}

void TqvWordFormEx::ReleaseOldConnection()
{
    wdfStopHook(false);
    AttachWordInput(false);
    // An engine that has died leaves nothing to restore or close: going on lets
    // the new engine start instead of failing every later open. Errors from an
    // engine that still runs reach the caller.
    try {
        GiveBackWordWindow(); // the window leaves our panel before any engine call
        if (FwdfFileOpened && FwdfWordDoc && FwdfWordDoc->isConnected()) {
            FwdfWordDoc->setSaved(true);
            FwdfWordDoc->Close();
            FwdfWordDoc->Disconnect();
        }
    } catch (...) {
        if (!FwdfWordApp->EngineEndedWithin(2000))
            throw;
    }
    try {
        FwdfWordApp->Quit();
        FwdfWordApp->Disconnect();
    } catch (...) {
    }
    DropConnection();
}

void TqvWordFormEx::DropConnection()
{
    if (FwdfWordApp)
        FwdfWordApp->deleteLater();
    if (FwdfWordDoc)
        FwdfWordDoc->deleteLater();
    FwdfWordApp = nullptr;
    FwdfWordDoc = nullptr;
}

bool TqvWordFormEx::wdfWordAppConnect()
{
    wdfCancelInput();
    bool result = false;
    if (FwdfWordApp)
        ReleaseOldConnection();

    FwdfWordApp = new TWordApplication(this);
    FwdfWordApp->Connect();
    FwdfWordApp->setVisible(false);

    // Our engine layer made the main window itself, so its id is exact: never the
    // first window of some class that another process might own.
    FwdfWordHandle = FwdfWordApp->MainWindowId();
    if (FwdfWordHandle != 0) {
        if (!OldWordPositionFlag) {
            OldWordWindowState = FwdfWordApp->WindowState();
            OldWordLeft = FwdfWordApp->Left();
            OldWordTop = FwdfWordApp->Top();
            OldWordWidth = FwdfWordApp->Width();
            OldWordHeight = FwdfWordApp->Height();
            FwdfWordVersion = FwdfWordApp->Version();
            FwdfWordVersionNo = VersionNumberOf(FwdfWordVersion);
            OldWordPositionFlag = true;
        }
        wdfSetBtnEnabled(btnFileOpen, true);
        result = true;
    }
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
    // it already. The ids are kept so the form's state reads as designed.
    if (Attach) {
        WordThreadID = FwdfWordApp ? std::uint32_t(FwdfWordApp->ProcessId()) : 0;
        FormThreadID = std::uint32_t(getpid());
        platform::raiseWindow(FwdfWordHandle);
        QCoreApplication::processEvents();
        return platform::focusedWindow();
    }
    WordThreadID = 0;
    FormThreadID = 0;
    return platform::focusedWindow();
}

void TqvWordFormEx::wdfCancelInput()
{
    // The engine has no input pending at the points where the form acts on the
    // document, and an Enter would only insert a paragraph into it: nothing is sent.
}

void TqvWordFormEx::wdfSetFocusWord()
{
    if (!FwdfFileOpened)
        return;
    platform::setForegroundWindow(FwdfWordHandle);
    FwdfWordApp->Activate();
}

} // namespace wordhost

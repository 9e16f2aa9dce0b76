// Showing, activation, resizing and closing of the host form.
#include "qvVaziVu.h"
#include "platform/WindowDocking.h"
#include "platform/WindowFocus.h"

#include <QCloseEvent>
#include <QEvent>
#include <QShowEvent>
#include <QTimer>

namespace wordhost {

namespace {
// Bounds every call into the engine while the form closes: a hung engine is
// killed, and the close goes on.
constexpr int CloseBoundMs = 10000;
}

void TqvWordFormEx::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    m_closing = false;
    RunGuarded([this] { FormShow(this); });
    // The showing change: once the window is on screen the document opens.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { CMShowingChanged(); }); });
}

void TqvWordFormEx::FormShow(QObject *)
{
    ActiveWordForm = this;
    // The document opens in an engine of its own right after this one: both are
    // started side by side, which saves the user one engine start.
    engine::TWordApplication::PrestartEngines(FwdfFileFullPath.isEmpty() ? 1 : 2);
    wdfWordAppConnect();
    DockWordWindow();
    wdfSetBtnEnabled(btnPrint, false);
    wdfSetBtnEnabled(btnNewDoc, FwdfWordHandle != 0);
    wdfSetBtnEnabled(btnFileOpen, FwdfWordHandle != 0);
    wdfSetBtnEnabled(btnOverWrite, false);
    for (auto *b : {btnFileSave, btnZoomDown, btnZoomUp, btnZoomPageWhole, btnZoomPageWidth})
        wdfSetBtnEnabled(b, false);
}

void TqvWordFormEx::CMShowingChanged()
{
    if (!isVisible() || IsCMShowingChanged)
        return;
    IsCMShowingChanged = true;
    // The engine has no task pane window of its own beside the document.
    WordWorkPaneWnd = 0;
    const QString r = wdfWordFileOpen(FwdfFileFullPath, false);
    if (r.isEmpty()) {
        // The window manager draws the title bar active; without a task pane the
        // form is repainted whole.
        update();
    }
}

void TqvWordFormEx::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_closing)
        RunGuarded([this] { FormActivate(this); });
}

void TqvWordFormEx::FormActivate(QObject *)
{
    if (FwdfWordHandle != 0)
        platform::setForegroundWindow(FwdfWordHandle);
}

bool TqvWordFormEx::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == PanelLeft && e->type() == QEvent::Resize)
        FormResize(this);
    return QDialog::eventFilter(watched, e);
}

void TqvWordFormEx::FormResize(QObject *)
{
    platform::placeWindow(FwdfWordHandle, QRect(QPoint(0, 0), PanelLeft->size()));
}

void TqvWordFormEx::reject()
{
    // Escape closes the form through the same question as the close box.
    close();
}

void TqvWordFormEx::closeEvent(QCloseEvent *e)
{
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (canClose)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

void TqvWordFormEx::FormCloseQuery(QObject *, bool &CanClose)
{
    if (FwdfFileOpened) {
        try {
            wdfCancelInput();
            if (!wdfCheckNoFileSaved()) {
                CanClose = false;
                return;
            }
        } catch (...) {
            // An engine that cannot answer never keeps the form open.
        }
    }
    m_closing = true;
    hide();
    wdfStopHook(false);
    AttachWordInput(false);
    if (FwdfWordApp)
        FwdfWordApp->ArmWatchdog(CloseBoundMs);
    // The window leaves ours first, before any call into the engine can fail.
    try {
        GiveBackWordWindow();
    } catch (...) {
    }
    if (FwdfWordApp) {
        try {
            FwdfWordApp->NormalTemplate().setSaved(true);
        } catch (...) {
        }
        try {
            if (FwdfFileOpened) {
                FwdfWordDoc->Close(engine::Word::wdDoNotSaveChanges);
                FwdfWordDoc->Disconnect();
            }
            FwdfWordApp->Quit();
        } catch (...) {
        }
        // Also ends an engine whose quit failed above.
        FwdfWordApp->Disconnect();
    }
    DropConnection();
    engine::TWordApplication::DiscardPrestartedEngines();
    FwdfFileOpened = false;
    FwdfWordHandle = 0;
    FwdfFileFullPath.clear();
    FwdfDlgWordFocused = false;
    IsCMShowingChanged = false;
    OldWordPositionFlag = false;
    raise();
}

} // namespace wordhost

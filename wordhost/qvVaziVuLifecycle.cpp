// Showing, activation, resizing and closing of the host form.
#include "qvVaziVu.h"
#include "HostLog.h"
#include "engine/EngineError.h"
#include "platform/WindowDocking.h"
#include "platform/WindowFocus.h"

#include <QCloseEvent>
#include <QEvent>
#include <QShowEvent>
#include <QTimer>

namespace wordhost {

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
    UpdateToolButtons();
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
    if (FwdfWordHandle == 0)
        return;
    // The keys go where the caret is: to the field that shows it, else to the
    // engine, whatever activated the form (the window manager, a click on the
    // title bar, the program itself).
    QWidget *fw = focusWidget();
    if (fw && PanelRight->isAncestorOf(fw))
        KeepKeysInPanelRight();
    else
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
    // Escape (typed into a field, or ending an input method's composition) never
    // closes the form: only the close button, Alt+X, Alt+F4 and the window's
    // close box do, through the close question.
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
        } catch (const std::exception &e) {
            // An engine that cannot answer never keeps the form open.
            qCWarning(lcHost) << "asking about unsaved changes failed; closing anyway:" << e.what();
        }
    }
    m_closing = true;
    hide();
    CloseConnection();
    if (WordDialogShown) {
        WordDialogShown = false;
        WordDialogWnd = 0;
        setEnabled(true);
    }
    engine::TWordApplication::DiscardPrestartedEngines();
    FwdfFileOpened = false;
    IsOverwritable = false;
    FwdfFileFullPath.clear();
    FwdfDlgWordFocused = false;
    IsCMShowingChanged = false;
    UpdateToolButtons();
    raise();
    emit closed();
}

void TqvWordFormEx::OnEngineEnded()
{
    // The document went with the engine: its commands go off. The connection
    // stays as it is, so that Open replaces the engine as every open does.
    qCWarning(lcHost) << "the engine ended while the form was using it";
    FwdfFileOpened = false;
    UpdateToolButtons();
    emit engineEnded();
}

} // namespace wordhost

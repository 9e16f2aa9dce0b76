// Showing, activation, resizing and closing of the host form.
#include "qvVaziVu.h"
#include "HostLog.h"
#include "KeyRouting.h"
#include "Messages.h"
#include "engine/EngineError.h"
#include "platform/WindowDocking.h"

#include <QCloseEvent>
#include <QEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

namespace wordhost {

void TqvWordFormEx::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Also when no engine could be started: the document commands are off. A
    // form shown again without a close goes on where it was.
    RunGuarded([this] { FormShow(this); });
    if (!m_life.shown())
        emit screenInputsChanged();
    // The showing change: once the window is on screen the document opens.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { CMShowingChanged(); }); });
}

void TqvWordFormEx::FormShow(QObject *)
{
    ActiveWordForm = this;
    wdfWordAppConnect();
    DockWordWindow();
    emit screenInputsChanged();
}

void TqvWordFormEx::CMShowingChanged()
{
    if (!isVisible() || IsCMShowingChanged)
        return;
    // The engine has no task pane window of its own beside the document.
    WordWorkPaneWnd = 0;
    const QString r = m_life.firstOpen(FwdfFileFullPath);
    if (r.isEmpty()) {
        // The window manager draws the title bar active; without a task pane the
        // form is repainted whole.
        update();
    }
}

void TqvWordFormEx::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_life.state() != TFormState::Closing)
        RunGuarded([this] { FormActivate(this); });
}

void TqvWordFormEx::FormActivate(QObject *)
{
    if (FwdfWordHandle == 0)
        return;
    // The keys go where the caret is: to the field that shows it, or to the
    // engine once the user clicked into it, whatever activated the form (the
    // window manager, a click on the title bar, the program itself).
    m_keyRouting->restore();
}

bool TqvWordFormEx::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == PanelLeft && e->type() == QEvent::Resize)
        FormResize(this);
    // Moved to a screen of another scale, the panel keeps its size in the
    // form's units and changes it in the screen's pixels: placed again once
    // the toolkit has taken the new scale.
    if (watched == PanelLeft && e->type() == QEvent::ScreenChangeInternal)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The toolkit gives the panel's own X window the new scale
                // only when its geometry is set again.
                if (QWindow *panel = PanelLeft->windowHandle())
                    panel->setGeometry(PanelLeft->geometry());
                FormResize(this);
            },
            Qt::QueuedConnection);
    return QDialog::eventFilter(watched, e);
}

void TqvWordFormEx::FormResize(QObject *)
{
    platform::placeWindow(FwdfWordHandle, QRect(QPoint(0, 0), PanelDeviceSize()));
}

QSize TqvWordFormEx::PanelDeviceSize() const
{
    // The engine's window is an X window: sized in the screen's pixels, which
    // at a scale above 1 are more than the form's own units.
    return (QSizeF(PanelLeft->size()) * PanelLeft->devicePixelRatioF()).toSize();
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
    if (!m_life.closeRequested())
        CanClose = false;
}

} // namespace wordhost

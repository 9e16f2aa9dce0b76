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

namespace wordhost {

namespace {
const QString MsgEngineEnded = QStringLiteral("ワードプロセッサが終了しました．　　");
const QString MsgEngineEndedReopen = QStringLiteral("ワードプロセッサが終了しました．文書を開き直しますか．　　");
} // namespace

void TqvWordFormEx::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Also when no engine could be started: the document commands are off. A
    // form shown again without a close goes on where it was.
    RunGuarded([this] { FormShow(this); });
    if (m_state == TFormState::Created || m_state == TFormState::Closing)
        SetFormState(TFormState::Shown);
    else
        UpdateToolButtons();
    // The showing change: once the window is on screen the document opens.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { CMShowingChanged(); }); });
}

void TqvWordFormEx::FormShow(QObject *)
{
    ActiveWordForm = this;
    wdfWordAppConnect();
    DockWordWindow();
    UpdateToolButtons();
}

void TqvWordFormEx::CMShowingChanged()
{
    if (!isVisible() || IsCMShowingChanged)
        return;
    SetFormState(TFormState::Opening);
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
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_state != TFormState::Closing)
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
            if (!wdfCheckNoFileSaved()) {
                CanClose = false;
                return;
            }
        } catch (const std::exception &e) {
            // An engine that cannot answer never keeps the form open.
            qCWarning(lcHost) << "asking about unsaved changes failed; closing anyway:" << e.what();
        }
    }
    SetFormState(TFormState::Closing, false);
    hide();
    CloseConnection();
    if (WordDialogShown) {
        WordDialogShown = false;
        WordDialogWnd = 0;
        setEnabled(true);
    }
    IsOverwritable = false;
    FwdfFileFullPath.clear();
    FwdfDlgWordFocused = false;
    UpdateToolButtons();
    raise();
    emit closed();
}

void TqvWordFormEx::OnEngineEnded()
{
    // An action or an open under way is still using the connection (a load may
    // be running on another thread): it fails by itself, and once it has left
    // the connection the end takes the same path as any other.
    if (m_gateDepth > 0 || m_state == TFormState::Opening) {
        qCWarning(lcHost) << "the engine ended while the form was using it; told once the action is over";
        m_engineLostPending = true;
        m_lostApp = FwdfWordApp;
        return;
    }
    m_engineLostPending = false;
    qCWarning(lcHost) << "the engine ended while the form was using it";
    const bool hadDocument = FwdfFileOpened || m_lostWithDocument;
    m_lostWithDocument = false;
    IsOverwritable = false;
    // A closing form has nothing to bring back, and an end already being told
    // is told once.
    const bool tell = m_state != TFormState::Closing && m_state != TFormState::EngineLost;
    // Nothing more is asked of the dead engine, and its window id, which X may
    // hand to another client, is never used again.
    CloseConnection();
    SetFormState(tell ? TFormState::EngineLost : m_state, false);
    emit engineEnded();
    if (!tell)
        return;
    QTimer::singleShot(0, this, [this, hadDocument] { RestartAfterEngineEnded(hadDocument); });
}

void TqvWordFormEx::EngineLostAfterGate()
{
    if (m_gateDepth > 0 || m_state == TFormState::Opening || !m_engineLostPending)
        return;
    m_engineLostPending = false;
    // Only while the engine that ended is still the form's: a close or an open
    // that has replaced it since has nothing left to bring back.
    QTimer::singleShot(0, this, [this, lost = m_lostApp] {
        if (lost && lost == FwdfWordApp)
            OnEngineEnded();
    });
}

bool TqvWordFormEx::EngineLost() const
{
    if (m_engineLostPending)
        return true;
    // A call fails as soon as the engine's end closes the connection, a moment
    // before the process is gone: that moment is waited for.
    return FwdfWordApp && FwdfWordApp->WaitForExit(EngineEndGraceMs) && FwdfWordApp->EndedUnexpectedly();
}

void TqvWordFormEx::RestartAfterEngineEnded(bool hadDocument)
{
    // However it ends (answered, declined, failed), the end has been told.
    struct Done {
        TqvWordFormEx &form;
        ~Done()
        {
            if (form.m_state == TFormState::EngineLost)
                form.SetFormState(TFormState::Ready);
        }
    } done{*this};
    // A form closing meanwhile has nothing to bring back and asks nothing.
    if (m_state == TFormState::Closing || !isVisible())
        return;
    const ReopenTarget target = m_reopen;
    const bool offer = hadDocument && !target.path.isEmpty();
    // The fresh engine starts while the user reads the message: the panel takes
    // it, and the document reopened goes into it, as it has held none.
    engine::TWordApplication::KeepSpareEngine();
    bool reopen = false;
    if (offer)
        reopen = wdfQuestion(this, MsgEngineEndedReopen, QStringLiteral("確認")) == QMessageBox::Ok;
    else
        wdfNotice(this, MsgEngineEnded, QStringLiteral("情報"));
    if (m_state == TFormState::Closing || !isVisible())
        return;
    // The panel gets a live engine again, so Open works as before.
    RunGuarded([&] {
        wdfWordAppConnect();
        DockWordWindow();
        UpdateToolButtons();
        if (!reopen) {
            wdfStartHook();
            return;
        }
        const QString r = wdfWordFileOpen(target.path, target.asTemplate);
        if (!r.isEmpty() && FwdfFileOpened)
            WordFileReopened();
    });
}

void TqvWordFormEx::RememberOpened()
{
    // A document opened from its file is opened again from there; one made from
    // a template is made again from the template, when the form knows it.
    if (IsOverwritable)
        m_reopen = {FwdfFileFullPath, false};
    else if (!m_openRequestPath.isEmpty())
        m_reopen = {m_openRequestPath, true};
    else
        m_reopen = {};
}

} // namespace wordhost

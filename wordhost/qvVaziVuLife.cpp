// The form as the port of its life (FormLife.h): what each of the life's
// decisions does to the engine connection and to the form's own controls.
#include "qvVaziVu.h"
#include "Messages.h"
#include "engine/EngineError.h"

namespace wordhost {

namespace {
const QString MsgEngineEnded = QStringLiteral("ワードプロセッサが終了しました．　　");
const QString MsgEngineEndedReopen = QStringLiteral("ワードプロセッサが終了しました．文書を開き直しますか．　　");
} // namespace

std::uint64_t TqvWordFormEx::lifeEngineId() const
{
    return m_connection->engineId();
}

bool TqvWordFormEx::lifeEngineEndedUnexpectedly(int ms)
{
    return FwdfWordApp && FwdfWordApp->WaitForExit(ms) && FwdfWordApp->EndedUnexpectedly();
}

QString TqvWordFormEx::lifeMessageOf(const std::exception &e) const
{
    return MessageOf(e);
}

bool TqvWordFormEx::lifeHasEngineWindow() const
{
    return FwdfWordHandle != 0;
}

bool TqvWordFormEx::lifeFormVisible() const
{
    return isVisible();
}

void TqvWordFormEx::lifeStateChanged(TFormState state)
{
    switch (state) {
    case TFormState::Created:
        // The buttons keep their designed state until the form is shown.
        return;
    case TFormState::Ready:
        wdfStartHook();
        break;
    case TFormState::EngineLost:
        // Nothing of the dead engine's is watched while its end is told.
        wdfStopHook(false);
        break;
    case TFormState::Shown:
    case TFormState::Opening:
    case TFormState::Closing:
        break;
    }
    UpdateToolButtons();
}

void TqvWordFormEx::lifeWatchKeys()
{
    wdfStartHook();
}

void TqvWordFormEx::lifeOpenBegins()
{
    repaint();
}

void TqvWordFormEx::lifeDropDeadEngine()
{
    IsOverwritable = false;
    // Nothing more is asked of the dead engine, and its window id, which X may
    // hand to another client, is never used again.
    CloseConnection();
}

void TqvWordFormEx::lifePrepareFreshEngine()
{
    // The panel takes the engine started now, and the document reopened goes
    // into it, as it has held none.
    engine::TWordApplication::KeepSpareEngine();
}

bool TqvWordFormEx::lifeAskReopen()
{
    return wdfQuestion(this, MsgEngineEndedReopen, QStringLiteral("確認")) == QMessageBox::Ok;
}

void TqvWordFormEx::lifeTellEngineEnded()
{
    wdfNotice(this, MsgEngineEnded, QStringLiteral("情報"));
}

void TqvWordFormEx::lifeConnectFresh()
{
    wdfWordAppConnect();
    DockWordWindow();
    UpdateToolButtons();
}

void TqvWordFormEx::lifeDocumentReopened()
{
    WordFileReopened();
}

void TqvWordFormEx::lifeShowError(const QString &message)
{
    ShowException(message);
}

void TqvWordFormEx::lifeUseOver()
{
    if (FwdfWordApp)
        FwdfWordApp->DisarmWatchdog();
}

bool TqvWordFormEx::lifeDiscardAllowed()
{
    return wdfCheckNoFileSaved();
}

void TqvWordFormEx::lifeCloseForm()
{
    hide();
    CloseConnection();
    IsOverwritable = false;
    FwdfFileFullPath.clear();
    FwdfDlgWordFocused = false;
    UpdateToolButtons();
    raise();
}

} // namespace wordhost

// The form as the view of its document part (DocumentView.h): what each step
// of the part's work does to the form's own controls.
#include "KeyRouting.h"
#include "LoadProgress.h"
#include "Messages.h"
#include "qvVaziVu.h"

#include <QTimer>

namespace wordhost {

void TqvWordFormEx::viewStateChanged(TFormLifeState state)
{
    switch (state) {
    case TFormState::Created:
        // The buttons keep their designed state until the form is shown.
        return;
    case TFormState::Ready: wdfStartHook(); break;
    case TFormState::EngineLost:
        // Nothing of the dead engine's is watched while its end is told.
        wdfStopHook(false);
        break;
    case TFormState::Shown:
    case TFormState::Opening:
    case TFormState::Closing: break;
    }
    UpdateToolButtons();
}

void TqvWordFormEx::viewWatchKeys(bool on)
{
    if (on)
        wdfStartHook();
    else
        wdfStopHook(false);
}

void TqvWordFormEx::viewLoadBegins(const QString &fileName, const std::function<int()> &percent)
{
    if (!m_loadProgress)
        m_loadProgress = new LoadProgress(CoolBar1);
    m_loadProgress->begin(fileName, percent);
}

void TqvWordFormEx::viewLoadEnds()
{
    if (m_loadProgress)
        m_loadProgress->end();
}

void TqvWordFormEx::viewSettled()
{
    if (FwdfDlgWordFocused)
        m_keyRouting->keysToEngine();
}

void TqvWordFormEx::viewKeysToEngine()
{
    m_keyRouting->keysToEngine();
}

bool TqvWordFormEx::viewQuestion(const QString &text, const QString &caption)
{
    return wdfQuestion(this, text, caption) == QMessageBox::Ok;
}

void TqvWordFormEx::viewNotice(const QString &text, const QString &caption)
{
    wdfNotice(this, text, caption);
}

void TqvWordFormEx::viewShowError(const QString &message)
{
    ShowException(message);
}

void TqvWordFormEx::viewClose()
{
    hide();
    FwdfDlgWordFocused = false;
}

void TqvWordFormEx::viewClosed()
{
    UpdateToolButtons();
    raise();
}

void TqvWordFormEx::viewCloseLater()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

} // namespace wordhost

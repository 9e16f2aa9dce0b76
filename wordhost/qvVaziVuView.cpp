// The form as the view of its document part (DocumentView.h): what each step
// of the part's work does to the form's own controls.
#include "KeyRouting.h"
#include "LoadProgress.h"
#include "Messages.h"
#include "qvVaziVu.h"

#include <QTimer>

namespace wordhost {

void TqvWordFormEx::viewStateChanged(TFormLifeState)
{
    // The life's state is read where the screen state is made: nothing of a
    // dead engine's is watched while its end is told, and the buttons keep
    // their designed state until the form is shown.
    emit screenInputsChanged();
}

void TqvWordFormEx::viewWatchKeys(bool on)
{
    // Off while a load runs, on again once it has ended, whichever way.
    m_loading = !on;
    emit screenInputsChanged();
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
    emit screenInputsChanged();
    raise();
}

void TqvWordFormEx::viewCloseLater()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

} // namespace wordhost

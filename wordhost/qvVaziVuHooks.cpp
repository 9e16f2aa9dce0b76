// The keyboard watch, the engine's dialogs, and the shortcuts of the form.
#include "qvVaziVu.h"
#include "KeyRouting.h"
#include "OwnDialogs.h"
#include "HookKeys.h"
#include "HostLog.h"
#include "platform/KeyGrabs.h"
#include "platform/WindowFocus.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>

namespace wordhost {

std::uint64_t MouseHookHandle = 0;
std::uint64_t KeyboardHookHandle = 0;
// No mouse watch posts to the form on X11 (docs/platform.md): none is registered.
int MouseHookMsg = 0;
const QString WordDialogClass = QStringLiteral("bosa_sdm");
HWND WordDialogWnd = 0;
bool WordDialogShown = false;

namespace {
// Non-zero while a watch runs: nothing is installed system-wide on X11 (see
// docs/platform.md), the values only tell that the watch is on.
constexpr std::uint64_t WatchRunning = 1;

// The host forms of the program, on screen or not.
QList<TqvWordFormEx *> hostForms()
{
    QList<TqvWordFormEx *> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TqvWordFormEx *>(w))
            forms << form;
    return forms;
}

} // namespace

// A shortcut typed into one form's engine is that form's: with two forms up,
// Ctrl+O in the first opens a file there, not in the one shown last. A key
// typed into one of its dialogs is that form's as well.
TqvWordFormEx *TqvWordFormEx::HostFormOf(platform::WinId window)
{
    for (TqvWordFormEx *form : hostForms())
        if (form->internalWinId() == window || form->m_dialogKeyWindows.contains(window))
            return form;
    return ActiveWordForm;
}

void TqvWordFormEx::wdfStartHook()
{
    // The program's holds end; whether the form watches follows from its state.
    m_keysHeld = false;
    m_mouseHeld = false;
    KeyHookReciveOK = true;
    emit screenInputsChanged();
}

void TqvWordFormEx::wdfStopHook(bool MouseHookOnly)
{
    // The mouse watch alone is held while a dialog of the form's own is up.
    if (MouseHookOnly)
        m_mouseHeld = true;
    else
        m_keysHeld = true;
    emit screenInputsChanged();
}

void TqvWordFormEx::ApplyWatches(const ScreenState &s)
{
    const platform::WinId window = internalWinId();
    if (s.keyWatch && window) {
        if (!platform::KeyGrabs::active())
            platform::KeyGrabs::start(SwallowedKeys(), SharedKeys(), [](platform::WinId at, const KeyCombo &key) {
                // Posted, as the form acts on the key later, in its own handling.
                if (TqvWordFormEx *form = HostFormOf(at))
                    QMetaObject::invokeMethod(form, [form, key] { form->WMHookKey(key); }, Qt::QueuedConnection);
            });
        if (!platform::KeyGrabs::grabsOn(window)) {
            platform::KeyGrabs::grabOn(window);
            KeyHookReciveOK = true;
        }
    } else if (window) {
        platform::KeyGrabs::releaseFrom(window);
    }
    // The form's own dialogs keep the same keys while one is up; their windows
    // are given back as each one goes, while the window still exists.
    m_ownDialogs->setWatched(s.dialogKeyWatch);
    const QList<platform::WinId> dialogs = s.dialogKeyWatch ? m_ownDialogs->windows() : QList<platform::WinId>{};
    for (platform::WinId w : std::as_const(m_dialogKeyWindows))
        if (!dialogs.contains(w))
            platform::KeyGrabs::releaseFrom(w);
    for (platform::WinId w : dialogs)
        platform::KeyGrabs::grabOn(w);
    m_dialogKeyWindows = dialogs;
    m_shortcuts = s.shortcuts;
    // A click into the engine gives it the focus by itself and the window
    // manager draws the title bars: the mouse watch watches nothing on X11.
    m_mouseWatched = s.mouseWatch;
    const QList<TqvWordFormEx *> forms = hostForms();
    const bool keys = std::ranges::any_of(forms, [this](const TqvWordFormEx *f) {
        return f->internalWinId() && platform::KeyGrabs::grabsOn(f->internalWinId());
    });
    if (!keys && platform::KeyGrabs::active())
        platform::KeyGrabs::stop();
    KeyboardHookHandle = keys ? WatchRunning : 0;
    MouseHookHandle = std::ranges::any_of(forms, [](const TqvWordFormEx *f) { return f->m_mouseWatched; }) ? WatchRunning : 0;
}

void TqvWordFormEx::WMHookKey(const KeyCombo &key)
{
    // Kept while a dialog of the form's own is up, but no command runs beneath
    // the dialog: the user answers it first.
    if (!m_shortcuts)
        return;
    if (!KeyHookReciveOK) {
        KeyHookReciveOK = true;
        return;
    }
    KeyHookReciveOK = false;
    auto usable = [](TSpeedButton *b) { return b->isVisible() && b->isEnabled(); };
    switch (HookActionFor(key)) {
    case HookAction::Print:
        if (!IsShowWordPrintDialog && usable(btnPrint))
            RunToolAction([this] { btnPrintClick(nullptr); });
        break;
    case HookAction::Open:
        if (usable(btnFileOpen))
            RunToolAction([this] { btnFileOpenClick(nullptr); });
        break;
    case HookAction::NewDoc:
        if (usable(btnNewDoc))
            RunToolAction([this] { btnNewDocClick(nullptr); });
        break;
    case HookAction::Save:
        if (FwdfFileOpened) {
            // Only a file the form may write back is overwritten; any other
            // document (one made from a template, one beside the program) is
            // saved under a name.
            if (!FwdfFileFullPath.isEmpty() && IsOverwritable) {
                if (usable(btnOverWrite))
                    RunToolAction([this] { btnOverWriteClick(nullptr); });
            } else if (usable(btnFileSave)) {
                RunToolAction([this] { btnFileSaveClick(nullptr); });
            }
        }
        break;
    case HookAction::Close:
        RunToolAction([this] { btnCloseClick(nullptr); });
        break;
    case HookAction::Help:
        if (usable(btnHelp))
            RunToolAction([this] { btnHelpClick(nullptr); });
        break;
    case HookAction::None:
        break;
    }
    KeyHookReciveOK = true;
}

void TqvWordFormEx::RunToolAction(const std::function<void()> &handler)
{
    // The window manager's word, not the toolkit's: the engine may take the
    // keyboard by itself while another program's window covers the form, and
    // the window manager then names the form active without raising it.
    if (platform::isInFront(internalWinId())) {
        RunGuarded(handler);
        return;
    }
    raise();
    activateWindow();
    RunGuarded(handler);
    if (FwdfWordApp)
        RunGuarded([this] { m_keyRouting->keysToEngine(true); });
}

void TqvWordFormEx::ForgetEngineDialog()
{
    if (!m_engineDialogUp)
        return;
    m_engineDialogUp = false;
    WordDialogShown = std::ranges::any_of(hostForms(), [](const TqvWordFormEx *f) { return f->m_engineDialogUp; });
    if (!WordDialogShown)
        WordDialogWnd = 0;
}

void TqvWordFormEx::OnEngineDialogs(bool open, HWND window)
{
    // While a dialog of our engine is up the form takes no input of its own;
    // when the last one is gone the form and its keyboard watch come back.
    // Another form's engine tells nothing of this one's dialogs.
    if (open) {
        WordDialogWnd = window ? window : WordDialogWnd;
        if (!m_engineDialogUp) {
            m_focusBeforeEngineDialog = focusWidget();
            setEnabled(false);
            m_engineDialogUp = true;
            emit screenInputsChanged();
        }
        WordDialogShown = true;
    } else if (m_engineDialogUp) {
        ForgetEngineDialog();
        setEnabled(true);
        // Disabling the form took the caret out of its field; it comes back as
        // it does on activation, and the keys follow whoever owns it.
        if (m_focusBeforeEngineDialog && focusWidget() != m_focusBeforeEngineDialog)
            m_focusBeforeEngineDialog->setFocus(Qt::ActiveWindowFocusReason);
        m_focusBeforeEngineDialog = nullptr;
        m_keyRouting->restore();
        emit screenInputsChanged();
    }
}

} // namespace wordhost

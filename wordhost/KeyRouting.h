#pragma once
#include <QObject>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace platform {
class FocusWatch;
class KeyCatch;
class KeyRelay;
class PressWatch;
}

namespace wordhost {

// Keeps typed keys where the caret shows: in the form's fields, or in the
// docked engine.
//
// X sends a typed key to the window under the pointer when the focus rests on
// one of that window's ancestors. The form's top-level window is an ancestor of
// the docked engine's, so whenever the window manager or the toolkit puts the
// focus on it (a click on the title bar, an activation request, a dialog of the
// form closing), a pointer resting over the engine would take the keys, though a
// field shows the caret. The router remembers who owns the caret (a field, or
// the engine after the user clicked into it) and moves the X focus there the
// moment it lands anywhere else inside the form: onto the panel's own native
// window, which is no ancestor of the engine's, or onto the engine's window. A
// focus the engine takes late, after the user has already clicked into a field,
// is taken back: the last click wins. Keys typed while the focus sat on the
// form, before the form could move it (its thread was busy), are handed on to
// the engine when the engine has the caret; while a field has it, the keys that
// would go to the engine under the pointer meanwhile are caught for the field.
class KeyRouting : public QObject {
    Q_OBJECT
public:
    using WinId = std::uint64_t;
    enum class Owner { Form, Engine };
    // Where the X focus is, seen from the form.
    enum class Place {
        Elsewhere, // another program, a dialog, nowhere
        Ancestor,  // the form's window or another ancestor of the engine's
        Engine,    // the engine's window or inside it
        Form,      // a window of the form that is no ancestor of the engine's
    };
    enum class Move { None, ToForm, ToEngine };
    static Move moveFor(Place place, Owner owner);
    // The caret's owner from the X server times of the user's last click into
    // the engine and of the form's last claim (a click on a field, or the focus
    // given to one by key or by code, which counts from the last engine click it
    // knew of). 0 for "none yet"; with neither, the engine has it.
    static Owner ownerFrom(unsigned long lastEngineClick, long long formClaim);

    // engineArea: the panel the engine is docked in; engineWindow: the docked
    // engine's window now, 0 when none is docked; engineActivate: has the engine
    // make its document window the active one, as after a click into it;
    // engineInput: told, on any thread, of each key and click that reaches the
    // engine, with the moment it came.
    KeyRouting(QWidget *panel, QWidget *engineArea, std::function<WinId()> engineWindow,
               std::function<void()> engineActivate = {},
               std::function<void(std::chrono::steady_clock::time_point)> engineInput = {});
    ~KeyRouting() override;

    // The caret goes to the panel's fields (a field took it by code).
    void keepKeysInPanel();
    // The caret goes to the engine (the program or a toolbar command sent the
    // user there): the engine is activated and, when the X focus is inside the
    // form, takes it; `raise` brings the form to the front and gives the engine
    // the X focus wherever it was. The one place that activates the engine.
    void keysToEngine(bool raise = false);
    // Moves the X focus to the caret's owner, when it is inside the form but not
    // there.
    void restore();
    Owner owner() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void watch(QObject *o);
    void watchWindows();
    Place placeOf(WinId focus) const;
    void claimForForm(long long time);
    WinId relayTarget();
    // The catch of keys bound for the engine under the pointer is on exactly
    // while a field has the caret.
    void updateKeyCatch();

    QWidget *m_panel;
    QWidget *m_engineArea;
    std::function<WinId()> m_engineWindow;
    std::function<void()> m_engineActivate;
    std::function<void(std::chrono::steady_clock::time_point)> m_engineInput;
    std::unique_ptr<platform::FocusWatch> m_focusWatch;
    std::unique_ptr<platform::KeyRelay> m_keyRelay;
    std::unique_ptr<platform::KeyCatch> m_keyCatch;
    std::unique_ptr<platform::PressWatch> m_pressWatch;
    long long m_formClaim = -1; // none yet: the engine has the caret
    bool m_engineByCode = false;
    bool m_restoring = false;
};

} // namespace wordhost

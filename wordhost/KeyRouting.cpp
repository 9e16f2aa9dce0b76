#include "KeyRouting.h"
#include "HostLog.h"
#include "platform/FocusWatch.h"
#include "platform/KeyCatch.h"
#include "platform/KeyRelay.h"
#include "platform/PressWatch.h"
#include "platform/WindowFocus.h"

#include <QChildEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWidget>

namespace wordhost {

KeyRouting::Move KeyRouting::moveFor(Place place, Owner owner)
{
    switch (place) {
    case Place::Elsewhere:
        return Move::None; // not ours to move
    case Place::Ancestor:
        return owner == Owner::Form ? Move::ToForm : Move::ToEngine;
    case Place::Engine:
        // The engine took the focus after the user's last click went to a field.
        return owner == Owner::Form ? Move::ToForm : Move::None;
    case Place::Form:
        return owner == Owner::Engine ? Move::ToEngine : Move::None;
    }
    return Move::None;
}

KeyRouting::Owner KeyRouting::ownerFrom(unsigned long lastEngineClick, long long formClaim)
{
    return static_cast<long long>(lastEngineClick) > formClaim ? Owner::Engine : Owner::Form;
}

KeyRouting::KeyRouting(QWidget *panel, QWidget *engineArea, std::function<WinId()> engineWindow,
                       std::function<void()> engineActivate,
                       std::function<void(std::chrono::steady_clock::time_point)> engineInput)
    : QObject(panel), m_panel(panel), m_engineArea(engineArea), m_engineWindow(std::move(engineWindow)),
      m_engineActivate(std::move(engineActivate)), m_engineInput(std::move(engineInput)),
      m_pressWatch(std::make_unique<platform::PressWatch>(m_engineInput))
{
    m_panel->setAttribute(Qt::WA_NativeWindow);
    watch(m_panel);
    m_panel->window()->installEventFilter(this);
    m_engineArea->installEventFilter(this);
}

KeyRouting::~KeyRouting() = default;

void KeyRouting::watch(QObject *o)
{
    // Fields added to the panel later are watched as they arrive.
    if (!o->isWidgetType())
        return;
    o->installEventFilter(this);
    for (QObject *child : o->children())
        watch(child);
}

void KeyRouting::watchWindows()
{
    // The X windows exist from the first show, and a change of the top-level's
    // flags makes new ones.
    const WinId top = m_panel->window()->internalWinId();
    if (top && (!m_focusWatch || m_focusWatch->topLevel() != top)) {
        m_focusWatch = std::make_unique<platform::FocusWatch>(top, [this] { restore(); });
        m_keyRelay = std::make_unique<platform::KeyRelay>(top, [this] { return relayTarget(); });
    }
    const WinId area = m_engineArea->internalWinId();
    m_pressWatch->watch(area);
    if (!m_keyCatch || m_keyCatch->area() != area) {
        m_keyCatch = std::make_unique<platform::KeyCatch>(area);
        updateKeyCatch();
    }
}

void KeyRouting::updateKeyCatch()
{
    if (m_keyCatch)
        m_keyCatch->setActive(owner() == Owner::Form && m_engineWindow());
}

KeyRouting::Owner KeyRouting::owner() const
{
    return m_engineByCode ? Owner::Engine : ownerFrom(m_pressWatch->lastPress(), m_formClaim);
}

KeyRouting::Place KeyRouting::placeOf(WinId focus) const
{
    const WinId top = m_panel->window()->internalWinId();
    if (!focus || !top || (focus != top && !platform::isDescendant(focus, top)))
        return Place::Elsewhere;
    const WinId engine = m_engineWindow();
    if (!engine)
        return Place::Form;
    if (focus == engine || platform::isDescendant(focus, engine))
        return Place::Engine;
    return platform::isDescendant(engine, focus) ? Place::Ancestor : Place::Form;
}

void KeyRouting::restore()
{
    // Our own focus change comes back as focus events: one step is enough.
    if (m_restoring)
        return;
    m_restoring = true;
    const WinId focus = platform::focusedWindow();
    const Move move = moveFor(placeOf(focus), owner());
    if (move != Move::None)
        qCDebug(lcHost) << "keys moved from" << Qt::hex << focus << (move == Move::ToForm ? "to the form" : "to the engine");
    switch (move) {
    case Move::ToForm:
        platform::focusWindow(m_panel->winId());
        break;
    case Move::ToEngine:
        platform::focusWindow(m_engineWindow());
        break;
    case Move::None:
        break;
    }
    updateKeyCatch();
    m_restoring = false;
}

KeyRouting::WinId KeyRouting::relayTarget()
{
    // A key reaches the form's own windows while the engine has the caret only
    // when the focus landed on the form after the key was typed and before the
    // form could move it on: the key was typed for the engine.
    if (owner() != Owner::Engine)
        return 0;
    const WinId engine = m_engineWindow();
    if (engine) {
        restore();
        if (m_engineInput)
            m_engineInput(std::chrono::steady_clock::now());
    }
    return engine;
}

void KeyRouting::claimForForm(long long time)
{
    m_engineByCode = false;
    m_formClaim = time;
    restore();
}

void KeyRouting::keepKeysInPanel()
{
    // Later than any click into the engine known so far.
    claimForForm(std::max<long long>(m_formClaim, m_pressWatch->lastPress()));
}

void KeyRouting::keysToEngine(bool raise)
{
    m_engineByCode = true;
    updateKeyCatch();
    const WinId engine = m_engineWindow();
    if (!engine)
        return;
    if (raise)
        platform::setForegroundWindow(engine);
    else
        restore();
    if (m_engineActivate)
        m_engineActivate();
}

bool KeyRouting::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_panel->window() || watched == m_engineArea) {
        if (e->type() == QEvent::Show || e->type() == QEvent::WinIdChange)
            watchWindows();
        return QObject::eventFilter(watched, e);
    }
    switch (e->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent *>(e)->child());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A press on a field takes the caret at the press's own time, even when
        // the field had the toolkit's focus already (no focus event follows); a
        // press on an empty part of the panel leaves the caret where it was. The
        // toolkit never saw a click the engine took, so a click into the engine
        // and at once back onto the same field reaches the field as a double
        // click.
        auto *w = static_cast<QWidget *>(watched);
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            claimForForm(std::max<long long>(m_formClaim, static_cast<QMouseEvent *>(e)->timestamp()));
        else
            restore();
        break;
    }
    case QEvent::FocusIn:
        // On activation the form itself decides where the keys go; a click's
        // focus was claimed with the click.
        if (const auto reason = static_cast<QFocusEvent *>(e)->reason();
            reason != Qt::ActiveWindowFocusReason && reason != Qt::MouseFocusReason)
            keepKeysInPanel();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace wordhost

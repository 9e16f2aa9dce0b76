#pragma once
#include <QObject>

class QWidget;

namespace wordhost {

// Keeps typed keys in the fields of a panel beside the docked engine.
//
// X sends typed keys to the window under the pointer when that window lies
// inside the focused top-level window: with the form's whole window focused, a
// pointer resting over the docked engine would take the keys there, although a
// field shows the caret. The panel gets a native window of its own, and the X
// input focus is moved onto it whenever the user turns to the panel (a click into
// it, a field taking the focus by keyboard or by code); a click into the engine
// gives the engine the focus as usual.
class KeyRouting : public QObject {
    Q_OBJECT
public:
    explicit KeyRouting(QWidget *panel);
    // Moves the X input focus to the panel, when its window is the active one and
    // the focus is not there already.
    void keepKeysInPanel();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void watch(QObject *o);
    QWidget *m_panel;
};

} // namespace wordhost

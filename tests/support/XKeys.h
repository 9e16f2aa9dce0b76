#pragma once
#include <QPoint>
#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace testsupport {

// Input as a user gives it: real key and pointer events through XTEST
// (xdotool without --window), which the X server routes to the window under
// the pointer or with the focus. The waiting forms return once the effect that
// proves the input arrived is there, within a bound, never after a fixed time.

// Runs xdotool and returns what it printed.
QString xdotool(const QStringList &args);

// Presses and releases one key, as a keyboard would. keysym is an X key name
// ("a", "Return"). Returns false when the display or the key is not there.
bool tapKey(const QString &keysym);

// Key combinations ("ctrl+s", "Return": one key each, with its modifiers),
// pressed one after the other, without
// waiting: for keys meant for another program, whose effect the caller awaits.
void pressKeys(const QStringList &combos);
// The same for keys that reach this program (its widgets, or the form's key
// watch that takes them from the docked engine): returns once the X server has
// delivered the last key's release here and Qt has handled it; false past ms.
bool pressKeysHere(const QStringList &combos, int ms = 5000);
// Types text with a pause of delayMs between the keys, without waiting for it
// to arrive: the caller waits for the text where it is expected.
void typeText(const QString &text, int delayMs = 30);

// Moves the pointer to `global` (screen coordinates) and clicks the left button.
void clickAtScreen(const QPoint &global);
// Clicks `local` of a widget of this program (its middle by default); returns
// once the button's release has reached this program, false past ms.
bool clickOn(QWidget *w, QPoint local = {}, int ms = 5000);
// Clicks the middle of a widget of this program and returns the milliseconds
// from the click until the X server reports `window` unmapped (the form the
// widget closes gone from the screen), or -1 past ms.
qint64 clickUntilUnmapped(QWidget *w, std::uint64_t window, int ms = 5000);
// Clicks `global` over another program's window `window` (a docked engine) and
// returns once the keyboard focus is in that window or below it; false past ms.
bool clickInto(std::uint64_t window, const QPoint &global, int ms = 5000);

// The X window that has the keyboard focus, and whether it lies in `window` or
// below it.
std::uint64_t inputFocus();
bool focusWithin(std::uint64_t window);

} // namespace testsupport

#pragma once
#include "WindowDocking.h"

#include <QList>
#include <functional>

// Keys kept from the docked engine: passive key grabs on our own top-level
// windows. A grab activates only while the X focus is in the grabbing window or
// below it (our form, or the engine docked inside it), so keys typed into other
// programs are neither seen nor kept.
namespace platform {

// A key with its modifiers. vk is the key's virtual-key number: 0x70..0x7B for
// F1..F12, the upper-case letter's code for a letter key.
struct KeyCombo {
    int vk = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool operator==(const KeyCombo &) const = default;
};

class KeyGrabs {
public:
    // Called for each press of a grabbed key, with the modifiers the press had
    // and the window of ours it arrived at (the grabbing top-level window).
    using Report = std::function<void(WinId window, const KeyCombo &key)>;

    // kept: never reach the window that has the focus. seen: reported and then
    // passed on to that window as if they had not been grabbed.
    static void start(const QList<KeyCombo> &kept, const QList<KeyCombo> &seen, Report report);
    // Grabs on a further window of ours (while started).
    static void grabOn(WinId topLevel);
    // Gives a window's keys back, the other windows keeping theirs.
    static void releaseFrom(WinId topLevel);
    // Whether a window of ours has the grabs.
    static bool grabsOn(WinId topLevel);
    static void stop();
    static bool active();
    // Whether a grab of ours takes this key event, delivered to `window`: a kept
    // key, or a seen key's press before it is passed on.
    static bool takes(WinId window, unsigned keycode, unsigned state, unsigned long time, bool press);
};

} // namespace platform

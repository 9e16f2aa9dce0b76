#pragma once
#include "platform/KeyGrabs.h"

#include <QList>

namespace wordhost {

using platform::KeyCombo;

// Virtual-key numbers of the keys the form's shortcuts use.
enum : int { VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12 };

// The engine's own shortcuts for saving, printing, opening, closing and the
// like: kept from the engine while a document is shown.
QList<KeyCombo> SwallowedKeys();
bool IsSwallowed(const KeyCombo &key);
// Keys the form acts on that the engine still receives.
QList<KeyCombo> SharedKeys();

// What the form does for a key reported by its keyboard watch.
enum class HookAction { None, Print, Open, NewDoc, Save, Close, Help };
HookAction HookActionFor(const KeyCombo &key);

} // namespace wordhost

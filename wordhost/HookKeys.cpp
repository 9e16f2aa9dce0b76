#include "HookKeys.h"

namespace wordhost {

namespace {
struct Row {
    bool ctrl, shift, alt;
    QList<int> keys;
};

// Modifiers as pressed, then the keys kept with them. Ctrl and Shift with the
// function keys are kept whether Alt is down or not.
const QList<Row> &swallowTable()
{
    static const QList<Row> rows{
        {true, true, false, {VK_F6, VK_F10, VK_F12}},
        {true, true, true, {VK_F6, VK_F10, VK_F12}},
        {true, false, true, {VK_F1, VK_F2, 'I', 'N', 'O'}},
        {true, false, false, {VK_F2, VK_F4, VK_F5, VK_F6, VK_F7, VK_F10, VK_F12, 'N', 'O', 'P', 'S', 'W'}},
        {false, true, true, {VK_F2}},
        {false, true, false, {VK_F6, VK_F12}},
        {false, false, true, {VK_F4, VK_F5, VK_F8, VK_F10, VK_F11}},
        {false, false, false, {VK_F1, VK_F6, VK_F12}},
    };
    return rows;
}
} // namespace

QList<KeyCombo> SwallowedKeys()
{
    QList<KeyCombo> out;
    for (const Row &r : swallowTable())
        for (int vk : r.keys)
            out.push_back({vk, r.ctrl, r.shift, r.alt});
    return out;
}

bool IsSwallowed(const KeyCombo &key)
{
    return SwallowedKeys().contains(key);
}

QList<KeyCombo> SharedKeys()
{
    // Alt+X closes the form, and the engine sees it as well.
    return {{'X', false, false, true}};
}

HookAction HookActionFor(const KeyCombo &key)
{
    if (key.shift || (key.ctrl && key.alt))
        return HookAction::None;
    if (key.ctrl) {
        switch (key.vk) {
        case 'P': return HookAction::Print;
        case 'O': return HookAction::Open;
        case 'N': return HookAction::NewDoc;
        case 'S': return HookAction::Save;
        default: return HookAction::None;
        }
    }
    if (key.alt)
        return key.vk == 'X' || key.vk == VK_F4 ? HookAction::Close : HookAction::None;
    return key.vk == VK_F1 ? HookAction::Help : HookAction::None;
}

} // namespace wordhost

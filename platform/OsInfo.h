#pragma once
#include <QString>
#include <optional>

namespace platform {

// Whether the toolbar is drawn by a themed style (its buttons then overlap).
bool themesEnabled();
bool isThemedStyle(const QString &styleName);
// Tests force the answer either way; nullopt goes back to asking the style.
void setThemesEnabledOverride(std::optional<bool> on);

} // namespace platform

#pragma once
#include <QString>
#include <optional>

namespace platform {

// The operating-system version the form's version rules look at. This is not the
// NT platform, so both numbers stay 0.
struct OsVersion {
    bool ntPlatform = false;
    int major = 0;
    int minor = 0;
};

OsVersion osVersion();
// The "before Vista" rule: on the NT platform with major <= 5 and minor <= 1.
bool isOsBeforeVista(const OsVersion &v);

// Whether the toolbar is drawn by a themed style (its buttons then overlap).
bool themesEnabled();
bool isThemedStyle(const QString &styleName);
// Tests force the answer either way; nullopt goes back to asking the style.
void setThemesEnabledOverride(std::optional<bool> on);

} // namespace platform

/*
 * Tells whether the application's style draws themed controls, judged by the style's name unless
 * an override is set.
 */
#include "OsInfo.h"

#include <QApplication>
#include <QStyle>

namespace platform {

namespace {
std::optional<bool> g_themesOverride;
}

bool isThemedStyle(const QString &styleName)
{
    const QString s = styleName.toLower();
    return s == QLatin1String("windowsvista") || s == QLatin1String("gtk3") || s == QLatin1String("gtk");
}

bool themesEnabled()
{
    if (g_themesOverride)
        return *g_themesOverride;
    // Without an application object there is no style to ask, so the answer is false.
    return qApp && QApplication::style() && isThemedStyle(QApplication::style()->name());
}

void setThemesEnabledOverride(std::optional<bool> on)
{
    g_themesOverride = on;
}

} // namespace platform

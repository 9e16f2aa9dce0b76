#include "Application.h"
#include "Messages.h"
#include "engine/EngineError.h"

#include <QFileInfo>
#include <QIcon>
#include <cstdlib>
#include <unistd.h>

namespace wordhost {

int &TApplication::PrepareEnvironment(int &argc)
{
    // Docking needs X11: under a Wayland desktop the programs run on XWayland.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (!getenv("FONTCONFIG_FILE")) {
        char exe[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            const QString conf = QFileInfo(QString::fromLocal8Bit(exe, int(n))).absolutePath()
                + QStringLiteral("/fonts/wordhost-fonts.conf");
            if (QFileInfo::exists(conf))
                setenv("FONTCONFIG_FILE", conf.toLocal8Bit().constData(), 1);
        }
    }
    return argc;
}

TApplication::TApplication(int &argc, char **argv) : QApplication(PrepareEnvironment(argc), argv)
{
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const engine::EngineError &e) {
        ShowException(e.message());
    } catch (const std::exception &e) {
        ShowException(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace wordhost

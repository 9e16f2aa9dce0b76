#include "Application.h"
#include "Messages.h"
#include "qvVaziVu.h"
#include "engine/EngineError.h"
#include "engine/model/WordApplication.h"

#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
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
    LoadJapaneseTexts(this);
    // The first form's engine is ready before the user asks for it, at the
    // scale the form is drawn at.
    if (primaryScreen())
        engine::TWordApplication::SetScreenScale(primaryScreen()->devicePixelRatio());
    engine::TWordApplication::KeepSpareEngine();
}

void TApplication::KeepDocumentReady(const QString &fileName)
{
    engine::TWordApplication::KeepSpareEngine(TqvWordFormEx::InProgramFolder(fileName));
}

void TApplication::LoadJapaneseTexts(QCoreApplication *app)
{
    // The programs speak Japanese whatever the desktop's language: the toolkit's
    // own dialogs (file, print, colour, message boxes) too.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto *translator = new QTranslator(app);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(MessageOf(e));
    }
    return false;
}

} // namespace wordhost

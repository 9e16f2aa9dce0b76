/*
 * Prepares a start of LibreOffice on a document, with a profile directory of its own, and gives
 * the window title to expect.
 */
#include "PlainEngine.h"

#include <QFileInfo>
#include <QUrl>
#include <filesystem>

namespace benchsupport {

PlainEngineStart plainEngineStart(const QString &file, const QString &preparedProfile)
{
    PlainEngineStart s;
    s.profile = std::make_unique<QTemporaryDir>();
    // Fills the temporary directory, which already exists; a failed copy throws. The caller must
    // keep the returned struct until the engine has ended, as the profile goes with it.
    std::filesystem::copy(preparedProfile.toStdString(), s.profile->path().toStdString(),
                          std::filesystem::copy_options::recursive);
    s.arguments = {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(s.profile->path()).toString(),
                   QStringLiteral("--nologo"), QStringLiteral("--norestore"), file};
    s.environment = QProcessEnvironment::systemEnvironment();
    s.environment.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gen"));
    return s;
}

QString plainEngineTitle(const QString &file)
{
    return QFileInfo(file).fileName() + QStringLiteral(" - LibreOffice Writer");
}

} // namespace benchsupport

#include "CombinedPdf.h"
#include "OutputFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace voucherpad {

namespace {
// Joining a thousand forms takes seconds; a tool that takes longer is stuck.
constexpr int JoinBoundMs = 300000;
} // namespace

QString partsFolderFor(const QString &combined)
{
    const QFileInfo info(combined);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".parts");
}

QString combineParts(const QString &partsFolder, const QString &combined, bool replace)
{
    const QDir parts(partsFolder);
    QStringList files;
    for (const QString &name : parts.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        files << parts.filePath(name);
    if (files.isEmpty())
        return QStringLiteral("まとめる行がありません．");
    // Written beside the parts, so that the rename stays on one file system.
    const QString temporary = parts.filePath(QStringLiteral(".joined.pdf"));
    QFile::remove(temporary);
    // The system's own PDF joiner (poppler), rather than one written again here.
    QProcess join;
    join.start(QStringLiteral("pdfunite"), files << temporary);
    if (!join.waitForFinished(JoinBoundMs) || join.exitStatus() != QProcess::NormalExit || join.exitCode() != 0) {
        join.kill();
        join.waitForFinished();
        QFile::remove(temporary);
        const QString why = QString::fromLocal8Bit(join.readAllStandardError()).trimmed();
        return QStringLiteral("PDF をまとめられません%1．").arg(why.isEmpty() ? QString() : QStringLiteral("：") + why);
    }
    return commitFile(temporary, combined, replace);
}

} // namespace voucherpad

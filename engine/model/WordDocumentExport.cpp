// Exporting a document into a fixed-layout file: written beside the target and
// renamed into place, so the file appears complete or not at all.
#include "engine/model/WordDocument.h"
#include "engine/uno/DocumentImpl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace engine {

using namespace uno;
using namespace uno::css;

namespace {

// A new, empty file in the target's folder that nothing else uses, made with
// the permissions the user's new files get. Empty when the folder takes none.
QString createBeside(const QFileInfo &target)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name = target.absolutePath() + QStringLiteral("/.~export-")
            + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".pdf");
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!QFileInfo::exists(name))
            break; // not a clash of names: the folder refuses
    }
    return {};
}

} // namespace

void Word::Document::ExportAsFixedFormat(const QString &outputFileName, int exportFormat) const
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    const QFileInfo given(outputFileName);
    const QString shown = given.fileName().isEmpty() ? outputFileName : given.fileName();
    const auto refuse = [&](const QString &reason) {
        return EngineError(QStringLiteral("「%1」に書き出せません．%2").arg(shown, reason));
    };
    if (exportFormat != wdExportFormatPDF)
        throw refuse(QStringLiteral("この形式には書き出せません．"));
    if (given.fileName().isEmpty() || given.isDir())
        throw refuse(QStringLiteral("同じ名前のフォルダがあります．"));
    if (!given.absoluteDir().exists())
        throw refuse(QStringLiteral("保存先のフォルダがありません．"));
    // A link stays a link: its target gets the new content.
    const QFileInfo target(given.isSymLink() && given.exists() ? given.canonicalFilePath() : given.absoluteFilePath());
    if (target.exists() && !target.isWritable())
        throw refuse(QStringLiteral("読み取り専用です．"));
    d->live();
    const QString temp = createBeside(target);
    if (temp.isEmpty())
        throw refuse(QStringLiteral("書き込みが許可されていません．"));
    try {
        // The standard fonts too: the file looks the same where they are missing.
        storeDocument(*d, temp, QStringLiteral("writer_pdf_Export"), false,
                      seq<beans::PropertyValue>({prop("EmbedStandardFonts", Any(true))}));
        if (target.exists())
            QFile::setPermissions(temp, QFile::permissions(target.absoluteFilePath()));
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            throw refuse(QStringLiteral("ファイルを置き換えられません．"));
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

} // namespace engine

// Storing a document: the file format by the target's extension, plain reasons
// for a failed write, and nothing half-written left behind.
#include "engine/model/WordDocument.h"
#include "engine/uno/DocumentImpl.h"

#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/task/ErrorCodeIOException.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace engine {

using namespace uno;
using namespace uno::css;

namespace {

const QString MsWord97 = QStringLiteral("MS Word 97");

// The engine writes its own native format when it is given no filter, whatever
// the name says: a ".doc" holding that would be unreadable elsewhere.
QString filterForExtension(const QString &suffix)
{
    static const QList<std::pair<QString, QString>> table{
        {QStringLiteral("doc"), MsWord97},
        {QStringLiteral("docx"), QStringLiteral("MS Word 2007 XML")},
        {QStringLiteral("dot"), QStringLiteral("MS Word 97 Vorlage")},
        {QStringLiteral("dotx"), QStringLiteral("MS Word 2007 XML Template")},
    };
    for (const auto &[ext, filter] : table)
        if (suffix.compare(ext, Qt::CaseInsensitive) == 0)
            return filter;
    return {};
}

// A document made from a template is a document: under another name it is not
// written back as a template.
QString documentFilterOf(const QString &loaded)
{
    static const QList<std::pair<QString, QString>> templates{
        {QStringLiteral("MS Word 97 Vorlage"), MsWord97},
        {QStringLiteral("MS Word 2007 XML Template"), QStringLiteral("MS Word 2007 XML")},
        {QStringLiteral("writer8_template"), QStringLiteral("writer8")},
    };
    for (const auto &[tmpl, doc] : templates)
        if (loaded == tmpl)
            return doc;
    return loaded;
}

QString loadedFilter(const Reference<frame::XModel> &model)
{
    const Sequence<beans::PropertyValue> args = model->getArgs();
    for (const auto &a : args) {
        rtl::OUString name;
        if (a.Name == "FilterName" && (a.Value >>= name))
            return toQ(name);
    }
    return {};
}

// The engine's I/O error codes carry a class in bits 8 to 12.
QString reasonOf(sal_Int32 code)
{
    switch ((code >> 8) & 0x1f) {
    case 3: return QStringLiteral("保存先が見つかりません．");
    case 4: return QStringLiteral("同じ名前のファイルがあります．");
    case 5: return QStringLiteral("書き込みが許可されていません．");
    case 6: return QStringLiteral("保存先の名前が正しくありません．");
    case 9: return QStringLiteral("ディスクの空きが足りません．");
    default: return QStringLiteral("書き込みに失敗しました．");
    }
}

} // namespace

QString Word::Document::FileFormatFor(const QString &path) const
{
    const QString byName = filterForExtension(QFileInfo(path).suffix());
    if (!byName.isEmpty())
        return byName;
    if (!d || !d->model.is())
        return MsWord97;
    const QString loaded = documentFilterOf(guarded([&] { return loadedFilter(d->model); }));
    // A new document has no format of its own yet: it becomes a Word document.
    return loaded.isEmpty() ? MsWord97 : loaded;
}

void uno::storeDocument(const Word::Document::Impl &doc, const QString &path, const QString &filterName, bool attach,
                        const Sequence<beans::PropertyValue> &filterData)
{
    doc.live();
    const QFileInfo target(path);
    const QString shown = target.fileName().isEmpty() ? path : target.fileName();
    const auto refuse = [&](const QString &reason) {
        return EngineError(QStringLiteral("「%1」を保存できません．%2").arg(shown, reason));
    };
    if (target.fileName().isEmpty() || target.isDir())
        throw refuse(QStringLiteral("同じ名前のフォルダがあります．"));
    // The engine would create missing folders on its own; a save never invents them.
    if (!target.absoluteDir().exists())
        throw refuse(QStringLiteral("保存先のフォルダがありません．"));
    const bool existed = target.exists();
    try {
        guarded([&] {
            try {
                Reference<frame::XStorable> storable(doc.model, UNO_QUERY_THROW);
                const auto url = toOU(QUrl::fromLocalFile(target.absoluteFilePath()).toString(QUrl::FullyEncoded));
                auto args = seq<beans::PropertyValue>(
                    {prop("FilterName", Any(toOU(filterName))), prop("Overwrite", Any(true))});
                if (filterData.hasElements()) {
                    args.realloc(args.getLength() + 1);
                    args.getArray()[args.getLength() - 1] = prop("FilterData", Any(filterData));
                }
                if (attach)
                    storable->storeAsURL(url, args);
                else
                    storable->storeToURL(url, args);
            } catch (const task::ErrorCodeIOException &e) {
                throw refuse(reasonOf(e.ErrCode));
            } catch (const io::IOException &) {
                throw refuse(QStringLiteral("書き込みに失敗しました．"));
            }
        });
    } catch (...) {
        // The engine writes beside the target and renames: a target that was
        // there stays as it was, and one that was not must not appear half-made.
        if (!existed)
            QFile::remove(target.absoluteFilePath());
        throw;
    }
}

void Word::Document::SaveAs(const QString &fileName)
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    storeDocument(*d, fileName, FileFormatFor(fileName), true);
}

} // namespace engine

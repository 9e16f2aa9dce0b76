/*
 * Writes a document to a second file. An empty handle is refused first, then live() is called
 * before the engine is touched; the local path goes over as an encoded URL, and a file already at
 * that path is overwritten.
 */
#include "WordDocument.h"
#include "uno/DocumentImpl.h"

#include <com/sun/star/frame/XStorable.hpp>

#include <QUrl>

namespace engine {

using namespace uno;
using namespace uno::css;

void Word::Document::SaveCopyAs(const QString &path, const QString &filterName) const
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    d->live();
    guarded([&] {
        // A copy: the document keeps its own file, title and modified state.
        Reference<frame::XStorable>(d->model, UNO_QUERY_THROW)
            ->storeToURL(toOU(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)),
                         seq<beans::PropertyValue>({prop("FilterName", Any(toOU(filterName))),
                                                    prop("Overwrite", Any(true))}));
    });
}

} // namespace engine

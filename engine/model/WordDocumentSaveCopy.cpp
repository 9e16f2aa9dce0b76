#include "engine/model/WordDocument.h"
#include "engine/uno/DocumentImpl.h"

namespace engine {

void Word::Document::SaveCopyAs(const QString &path, const QString &filterName) const
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    // A copy: the document keeps its own file, title and modified state.
    uno::storeDocument(*d, path, filterName.isEmpty() ? FileFormatFor(path) : filterName, false);
}

} // namespace engine

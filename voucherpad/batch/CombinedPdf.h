#pragma once
#include <QString>
#include <QStringList>

namespace voucherpad {

// The hidden folder beside `combined` that holds its rows as parts, one PDF a
// row named by the row's number, until the whole file is made.
QString partsFolderFor(const QString &combined);
// Joins the parts, in the order of their names, into `combined`: whole or
// not at all, an existing file kept unless `replace`. The reason in plain
// words when it failed.
QString combineParts(const QString &partsFolder, const QString &combined, bool replace);

} // namespace voucherpad

#pragma once
#include "TransferFields.h"

#include <QDate>
#include <QString>
#include <optional>

namespace voucherpad {

// The kinds of file a ledger's rows are written to.
enum class OutputFormat { Doc, Docx, Pdf };
std::optional<OutputFormat> outputFormatNamed(const QString &name);
QString extensionOf(OutputFormat f);

// The default name of a row's file: the form's dated name, the row's number
// among the ledger's rows and the subscriber.
inline const QString DefaultNamePattern = QStringLiteral("{dated}_{row}_{subscriber}");

// A row's file name (with its extension) by `pattern`: {dated} the name a save
// of the form offers on `day`, {row} the row's number among the ledger's rows
// (zero-padded to the width of `rowCount`), {line} its line in the file,
// {subscriber} the subscriber. Characters no file name may hold are left out.
QString outputFileName(const QString &pattern, const QDate &day, int row, int rowCount, int line,
    const TransferValues &values, OutputFormat format);

// Files are written into a hidden folder of this process beside their place
// and renamed into it once whole, so that a name holds a whole file or does
// not exist. The engine's own lock and temporary files stay in that folder too.
QString stagingFolderFor(const QString &outFolder);
QString temporaryPathFor(const QString &target);
// Empties this process's staging folder in `outFolder` (remove: and removes it).
void clearStaging(const QString &outFolder, bool remove);
// The staging folders that runs of this program which have ended left in
// `outFolder` (a killed run leaves its own).
int removeLeftoverStaging(const QString &outFolder);
// Moves the whole file `temporary` to `target`: its data on disk first, then
// the rename, then the folder's entry on disk. Without `replace` an existing
// target is kept and the move refused. The reason in plain words when it failed.
QString commitFile(const QString &temporary, const QString &target, bool replace);

} // namespace voucherpad

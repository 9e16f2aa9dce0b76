#pragma once
#include "OutputFiles.h"
#include "TransferFields.h"

#include <QString>
#include <memory>
#include <sys/types.h>

namespace wordhost {
class DocumentPart;
}

namespace voucherpad {

// Writes transfers into files through one engine of its own, invisible and
// with no display: the template opened once, every box written for each row,
// then a copy stored. An engine that fails on a row (it crashed, or hung and
// was ended) is replaced by a new one and the row tried once more.
class LedgerFill {
public:
    explicit LedgerFill(QString templatePath);
    ~LedgerFill();
    LedgerFill(const LedgerFill &) = delete;
    LedgerFill &operator=(const LedgerFill &) = delete;

    // Writes one transfer into `target`, whose extension names the format;
    // empty when it is there whole, else why not. An existing target is kept
    // unless `replace`.
    QString write(const TransferValues &values, const QString &target, OutputFormat format, bool replace);
    // The engine's process (0 before the first row).
    pid_t enginePid() const;

private:
    // Throws what the engine throws.
    void writeOnce(const TransferValues &values, const QString &target, OutputFormat format, bool replace);
    void ensureEngine();

    QString m_template;
    std::unique_ptr<wordhost::DocumentPart> m_part;
};

} // namespace voucherpad

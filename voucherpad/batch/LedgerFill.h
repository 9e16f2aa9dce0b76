#pragma once
#include "OutputFiles.h"
#include "TransferFields.h"

#include <QString>
#include <functional>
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
    // Whether the engine knows the queue: empty when it does, else why not.
    QString checkPrinter(const QString &queue);
    // Prints one transfer on the queue, `copies` times, with the form's
    // drawing or its values only; empty once the queue has the job, else why not.
    QString print(const TransferValues &values, const QString &queue, int copies, bool drawing);
    // The engine's process (0 before the first row).
    pid_t enginePid() const;

private:
    // Writes the row's boxes, then does `finish`, on a second engine once more
    // when the first fails; what a failed engine left in `staging` goes with it.
    QString withRetry(const TransferValues &values, const std::function<void()> &finish, const QString &staging);
    // Each throws what the engine throws.
    void writeBoxes(const TransferValues &values);
    void store(const QString &target, OutputFormat format, bool replace);
    void printOn(const QString &queue, int copies, bool drawing);
    void ensureEngine();

    QString m_template;
    std::unique_ptr<wordhost::DocumentPart> m_part;
};

} // namespace voucherpad

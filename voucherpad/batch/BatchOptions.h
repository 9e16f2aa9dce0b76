#pragma once
#include "OutputFiles.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace voucherpad {

// What one run of the ledger fill is asked to do.
struct BatchOptions {
    QString ledger;
    QString encoding; // empty: detected
    QString outFolder;
    OutputFormat format = OutputFormat::Doc;
    QString namePattern = DefaultNamePattern;
    bool replace = false; // --force
    int jobs = 0; // 0: chosen from the processors and the free memory
    int shard = 1; // this run's share: rows whose number n has (n - 1) % shards == shard - 1
    int shards = 1;
    QString templatePath;
    // One PDF of all rows instead of a file each (--combined); its rows are
    // written first as parts into a hidden folder beside it.
    QString combined;
    // Printed on this CUPS queue instead of written to files (--print), each
    // row `copies` times; the form's drawing only when asked, as in the form.
    QString printQueue;
    int copies = 1;
    bool drawing = false;
    // Internal: the run is one of `workers` processes of a run, taking its share.
    int worker = 0;
    int workers = 0;
};

// Parsed from the command line; on failure `error` holds why, in plain words,
// and an exit asked for (--help, --version) leaves `exitNow` set.
struct ParsedOptions {
    std::optional<BatchOptions> options;
    QString error;
    QString text; // what --help or --version print
    bool exitNow = false;
};
ParsedOptions parseBatchOptions(const QStringList &arguments);
// The arguments a worker process of `o` is started with.
QStringList workerArguments(const BatchOptions &o, int worker, int workers);
// As many engines as there are processors, and as the free memory holds;
// one for printing, so that the sheets come out in the ledger's order.
int defaultJobs(const BatchOptions &o);
// Whether row `number` (1-based, among the ledger's rows) is this run's.
bool takesRow(const BatchOptions &o, int number);

} // namespace voucherpad

#pragma once
#include "BatchOptions.h"
#include "LedgerCsv.h"

#include <QDate>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <memory>
#include <vector>

namespace voucherpad {

// One run of the ledger fill: the ledger read, its rows handed to worker
// processes (each with an engine of its own), their outcomes gathered. The
// command and the launcher's dialog both run it.
class BatchRun : public QObject {
    Q_OBJECT
public:
    explicit BatchRun(BatchOptions options, QObject *parent = nullptr);
    ~BatchRun() override;

    // The program started for each worker, in its worker mode: by default this
    // one, which is voucherpad-batch itself.
    void setProgram(const QString &program) { m_program = program; }
    // Reads the ledger and starts the workers. False, with error() set, when
    // nothing can be done (the file cannot be read, the folder not made).
    bool start();
    // Ends the workers and their engines; the rows not yet written stay so.
    void cancel();
    QString error() const { return m_error; }
    // What the run has to say beyond its rows (a combined file already there,
    // or not made yet, a printer the engine does not know); empty when nothing.
    QString notice() const { return m_notice; }
    const Ledger &ledger() const { return m_ledger; }
    // The rows of this run's share the ledger lets through, and of those the
    // ones finished (written, already there, or failed).
    int total() const { return m_total; }
    int finishedRows() const { return m_finished; }
    int failedRows() const { return m_failed; }
    // The outcome in one sentence, once the run has finished.
    QString summary() const;
    // The rows of this run's share the ledger refused.
    QList<LedgerNotice> refusedRows() const;
    // What the run says of the ledger before its rows: its remarks, then the
    // rows of its share it refused, one line each.
    QStringList ledgerNotes() const;
    // One line of the ledger told as the run tells it: "3行目「金額」：reason".
    static QString told(int line, const QString &column, const QString &reason);
    // The day the {dated} names carry: the ledger's own, so that a rerun on
    // another day finds the files of the first.
    static QDate dayOf(const QString &ledger);

signals:
    void rowWritten(int number, int line, const QString &file, bool alreadyThere);
    void rowFailed(int number, int line, const QString &reason);
    // Every worker has ended; true when every row of the share is written.
    void finished(bool allWritten);

private:
    void readWorker(QProcess *worker);
    void workerEnded(QProcess *worker);

    void finish();

    BatchOptions m_options;
    QString m_program;
    // What the workers are given: for a combined file, its parts.
    BatchOptions m_rows;
    Ledger m_ledger;
    QString m_error;
    QString m_notice;
    QString m_stop; // why no row can be done, as a worker found it
    int m_total = 0;
    int m_finished = 0;
    int m_failed = 0;
    int m_there = 0; // written by an earlier run
    bool m_cancelled = false;
    QSet<int> m_open; // numbers of the rows not reported yet
    std::vector<std::unique_ptr<QProcess>> m_workers;
};

// The work of one worker process: its share of the rows, each reported on
// standard output as a line the run reads. Returns the exit status.
int runBatchWorker(const BatchOptions &options);

} // namespace voucherpad

/*
 * Runs a ledger fill as one parent and several worker processes. The parent reads the ledger,
 * notes the rows of its share as open and starts the workers; each worker reads the same ledger
 * again, does its part and prints one tab-separated line per row. The parent strikes reported rows
 * off the open set, and when the last worker has ended, whatever is still open counts as failed.
 * Only then does finish join a combined file, if one was asked for, and emit finished. The parent
 * depends on a running event loop, as its progress arrives through QProcess signals.
 */
#include "BatchRun.h"
#include "CombinedPdf.h"
#include "LedgerFill.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace voucherpad {

namespace {

// A worker's report of a row: the word, the row's number, its line, then the
// file written or the reason it was not, separated by tabs.
const QString Written = QStringLiteral("written");
// The target file already existed and was left alone; the parent counts such a row as done, not as
// failed.
const QString There = QStringLiteral("there");
const QString Failed = QStringLiteral("failed");
// No row of the run can be done (the printer is unknown): the reason, once.
const QString Stop = QStringLiteral("stop");

// Returns the reason for a failure, or an empty string on success; an empty file is a success with
// no data.
QString readLedgerFile(const QString &path, QByteArray *data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("CSV ファイル「%1」を読めません：%2").arg(path, f.errorString());
    *data = f.readAll();
    return {};
}

// Tabs and newlines in the text become spaces, because readWorker drops a line that does not split
// into exactly four fields.
void report(const QString &word, int number, int line, const QString &what)
{
    QString text = what;
    text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray out = QStringLiteral("%1\t%2\t%3\t%4\n").arg(word).arg(number).arg(line).arg(text).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    // Standard output is a pipe here and would be buffered in blocks; flushing after each row
    // shows progress at once and keeps finished rows known if the worker is killed.
    std::fflush(stdout);
}

} // namespace

// m_rows is copied from m_options, not from the moved-from parameter, so m_options has to stay
// declared before it.
BatchRun::BatchRun(BatchOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_rows(m_options)
{
    // combineParts collects *.pdf from the parts folder in name order, so the parts are PDFs named
    // by row number. m_options keeps the user's own choices, and m_rows is what the workers get.
    if (!m_options.combined.isEmpty()) {
        m_rows.outFolder = partsFolderFor(m_options.combined);
        m_rows.namePattern = QStringLiteral("{row}");
        m_rows.format = OutputFormat::Pdf;
    }
}

BatchRun::~BatchRun()
{
    cancel();
}

// The parent's workers each call this on the same path and so build the same names. Today's date
// stands in only when the file has no modification time.
QDate BatchRun::dayOf(const QString &ledger)
{
    const QDateTime modified = QFileInfo(ledger).lastModified();
    return modified.isValid() ? modified.date() : QDate::currentDate();
}

QList<LedgerNotice> BatchRun::refusedRows() const
{
    QList<LedgerNotice> mine;
    // Notices without a positive row number belong to no share and are left out.
    for (const LedgerNotice &n : m_ledger.refused)
        if (n.number > 0 && takesRow(m_options, n.number))
            mine << n;
    return mine;
}

bool BatchRun::start()
{
    QByteArray data;
    if (m_error = readLedgerFile(m_options.ledger, &data); !m_error.isEmpty())
        return false;
    m_ledger = readLedger(data, m_options.encoding);
    if (!m_ledger.error.isEmpty()) {
        m_error = m_ledger.error;
        return false;
    }
    // An existing combined file ends the run before any folder is made or worker started, and
    // counts as success.
    if (!m_options.combined.isEmpty() && !m_options.replace && QFileInfo::exists(m_options.combined)) {
        m_notice
            = QStringLiteral("「%1」はもうあります．作り直すには --force を付けてください．").arg(m_options.combined);
        // Queued, so that finished arrives after start has returned true and the caller has had
        // time to react to that.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(true); }, Qt::QueuedConnection);
        return true;
    }
    const bool printing = !m_options.printQueue.isEmpty();
    if (!printing && !QDir().mkpath(m_rows.outFolder)) {
        m_error = QStringLiteral("フォルダ「%1」を作れません．").arg(m_rows.outFolder);
        return false;
    }
    // Done before the workers start, so that it does not touch what they are about to write.
    if (!printing)
        removeLeftoverStaging(m_rows.outFolder);
    for (const LedgerRow &row : m_ledger.rows)
        if (takesRow(m_rows, row.number))
            m_open.insert(row.number);
    m_total = int(m_open.size());
    // No more workers than rows: 3 rows with 8 jobs asked for start 3. The inner max keeps the
    // count at 1 for an empty share.
    const int jobs = std::min(m_options.jobs > 0 ? m_options.jobs : defaultJobs(m_options), std::max(1, m_total));
    if (m_total == 0) {
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
        return true;
    }
    // Workers are numbered from 1 to jobs, and both numbers go to takesRow; starting fewer than
    // jobs would leave rows that no worker takes.
    for (int w = 1; w <= jobs; ++w) {
        auto worker = std::make_unique<QProcess>();
        QProcess *p = worker.get();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(p, &QProcess::readyReadStandardOutput, this, [this, p] { readWorker(p); });
        connect(p, &QProcess::finished, this, [this, p] { workerEnded(p); });
        p->start(m_program.isEmpty() ? QCoreApplication::applicationFilePath() : m_program,
            workerArguments(m_rows, w, jobs));
        m_workers.push_back(std::move(worker));
    }
    return true;
}

void BatchRun::readWorker(QProcess *worker)
{
    while (worker->canReadLine()) {
        const QStringList parts = QString::fromUtf8(worker->readLine()).chopped(1).split(QLatin1Char('\t'));
        if (parts.size() != 4)
            continue;
        // One worker's stop ends them all, and the first reason is kept, as others may report the
        // same.
        if (parts[0] == Stop) {
            if (m_stop.isEmpty())
                m_stop = parts[3];
            for (const auto &w : m_workers)
                if (w->state() != QProcess::NotRunning)
                    w->terminate();
            continue;
        }
        const int number = parts[1].toInt();
        const int line = parts[2].toInt();
        // Counts a row once: a repeated number, or one outside this share, is no longer in or
        // never was in the set.
        if (!m_open.remove(number))
            continue;
        ++m_finished;
        if (parts[0] == Failed) {
            ++m_failed;
            emit rowFailed(number, line, parts[3]);
        } else {
            m_there += parts[0] == There ? 1 : 0;
            emit rowWritten(number, line, parts[3], parts[0] == There);
        }
    }
}

// Runs for each worker that ends, but settles the run only after the last one.
void BatchRun::workerEnded(QProcess *worker)
{
    // Picks up lines that arrived just before the process ended; without this those rows would be
    // counted as failed.
    readWorker(worker);
    const bool allEnded
        = std::ranges::all_of(m_workers, [](const auto &w) { return w->state() == QProcess::NotRunning; });
    if (!allEnded)
        return;
    // Rows a worker never reported (it was killed, or the run cancelled).
    for (const LedgerRow &row : m_ledger.rows) {
        if (!m_open.contains(row.number))
            continue;
        ++m_finished;
        ++m_failed;
        // A reason no row could be done for is told once, as the run's notice.
        if (m_stop.isEmpty())
            emit rowFailed(row.number, row.line,
                m_cancelled ? QStringLiteral("取り消しました．")
                            : QStringLiteral("作業のプロセスが途中で終わりました．"));
    }
    m_open.clear();
    if (!m_stop.isEmpty())
        m_notice = m_stop;
    finish();
}

void BatchRun::finish()
{
    // Rows the ledger refused count against success as well, although no worker ever saw them.
    const bool allWritten = m_failed == 0 && refusedRows().isEmpty();
    if (m_options.combined.isEmpty() || m_cancelled) {
        emit finished(allWritten);
        return;
    }
    // The parts folder is kept, so a rerun without --force finds the finished parts and makes only
    // the rest.
    if (!allWritten) {
        m_notice = QStringLiteral(
            "「%1」はまだ作りません：書けなかった行があります．直してもう一度実行すると，書けた行はそのまま使います．")
                       .arg(m_options.combined);
        emit finished(false);
        return;
    }
    if (const QString error = combineParts(m_rows.outFolder, m_options.combined, m_options.replace); !error.isEmpty()) {
        m_notice = error;
        emit finished(false);
        return;
    }
    // The parts are deleted only after the joined file is in place.
    QDir(m_rows.outFolder).removeRecursively();
    emit finished(true);
}

QString BatchRun::told(int line, const QString &column, const QString &reason)
{
    const QString where
        = column.isEmpty() ? QStringLiteral("%1行目").arg(line) : QStringLiteral("%1行目「%2」").arg(line).arg(column);
    return QStringLiteral("%1：%2").arg(where, reason);
}

// Remarks are given for the whole ledger, but refused rows only for this run's share.
QStringList BatchRun::ledgerNotes() const
{
    QStringList notes;
    for (const LedgerNotice &n : m_ledger.remarks)
        notes << told(n.line, n.column, n.reason);
    for (const LedgerNotice &n : refusedRows())
        notes << told(n.line, n.column, n.reason + QStringLiteral(" この行は作りません．"));
    return notes;
}

QString BatchRun::summary() const
{
    // Includes rows already there: 10 finished, 2 failed and 3 from before are told as 8 written,
    // 3 of them earlier.
    const int done = m_finished - m_failed;
    const int refused = int(refusedRows().size());
    if (!m_options.printQueue.isEmpty())
        return QStringLiteral("%1 行を「%2」で印刷しました．失敗 %3 行，読めない行 %4 行．")
            .arg(done)
            .arg(m_options.printQueue)
            .arg(m_failed)
            .arg(refused);
    return QStringLiteral("%1 行を書きました（前から書いてあった %2 行を含みます）．失敗 %3 行，読めない行 %4 行．")
        .arg(done)
        .arg(m_there)
        .arg(m_failed)
        .arg(refused);
}

void BatchRun::cancel()
{
    // Set before waiting, because waitForFinished can deliver the finished signal from inside this
    // call, and workerEnded then needs to know that the run was cancelled.
    m_cancelled = true;
    // All workers are asked to end before any is waited for, so their shutdowns overlap. One that
    // is still running after its ten-second wait is killed.
    for (const auto &w : m_workers)
        if (w->state() != QProcess::NotRunning)
            w->terminate();
    for (const auto &w : m_workers)
        if (w->state() != QProcess::NotRunning && !w->waitForFinished(10000))
            w->kill();
}

// Returns 2 when the ledger cannot be read or the printer check fails, otherwise 0, even if single
// rows failed: those are told through their reports.
int runBatchWorker(const BatchOptions &o)
{
    QByteArray data;
    if (const QString error = readLedgerFile(o.ledger, &data); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const Ledger ledger = readLedger(data, o.encoding);
    const QDate day = BatchRun::dayOf(o.ledger);
    const bool printing = !o.printQueue.isEmpty();
    // Removed once the engine is gone.
    const auto cleared = qScopeGuard([&] {
        if (!printing)
            clearStaging(o.outFolder, true);
    });
    // Declared after the guard above, so it is destroyed first and the staging is cleared
    // afterwards.
    LedgerFill fill(o.templatePath);
    if (printing) {
        if (const QString error = fill.checkPrinter(o.printQueue); !error.isEmpty()) {
            // Belongs to no row, hence the zeros; the parent recognises it by its word.
            report(Stop, 0, 0, error);
            return 2;
        }
    }
    for (const LedgerRow &row : ledger.rows) {
        if (!takesRow(o, row.number))
            continue;
        // Printing has no test for earlier output, so a rerun prints its rows again.
        if (printing) {
            const QString error = fill.print(row.values, o.printQueue, o.copies, o.drawing);
            report(error.isEmpty() ? Written : Failed, row.number, row.line, error.isEmpty() ? o.printQueue : error);
            continue;
        }
        const QString name
            = outputFileName(o.namePattern, day, row.number, ledger.rowCount, row.line, row.values, o.format);
        const QString target = QDir(o.outFolder).filePath(name);
        // This check lets an interrupted run be repeated cheaply: files already made are reported
        // without starting on them again.
        if (!o.replace && QFileInfo::exists(target)) {
            report(There, row.number, row.line, name);
            continue;
        }
        const QString error = fill.write(row.values, target, o.format, o.replace);
        report(error.isEmpty() ? Written : Failed, row.number, row.line, error.isEmpty() ? name : error);
    }
    return 0;
}

} // namespace voucherpad

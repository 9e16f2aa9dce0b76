/*
 * Asks CUPS about print jobs by running its command line tools and picking the answers out of
 * their printed text with patterns. Job ids tie it together: a test notes the last id, prints,
 * then lists the jobs above it. With an id, the job's attributes come from ipptool and its
 * document from the spool folder. Tool output that matches nothing turns into an empty or default
 * value, not an error.
 */
#include "CupsJobs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace cupsjobs {

namespace {

// A tool that cannot start or runs past 20 seconds gives whatever it had printed, perhaps nothing,
// so callers cannot tell failure from empty output.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000))
        p.kill();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Job 42 gives d00042-001, its first document; an id longer than five digits is kept whole.
QString documentFile(int id)
{
    // CUPS keeps each job's documents beside its control file.
    return QStringLiteral("/var/spool/cups/d%1-001").arg(id, 5, 10, QLatin1Char('0'));
}

} // namespace

bool queuesReady()
{
    const QString list = run(QStringLiteral("lpstat"), {QStringLiteral("-v")});
    // The colon after the name matters: without it, PDF would also be found in the line for PDF2.
    return list.contains(QStringLiteral("device for %1:").arg(FirstQueue))
        && list.contains(QStringLiteral("device for %1:").arg(SecondQueue));
}

bool printingSkipped()
{
    return qEnvironmentVariable("WORDHOST_SKIP_PRINTING") == QLatin1String("1");
}

QString defaultPrinter()
{
    const QString out = run(QStringLiteral("lpstat"), {QStringLiteral("-d")}).trimmed();
    // With a default set, the name follows a colon; with none, the message has no colon and the
    // result is empty.
    const qsizetype colon = out.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : out.mid(colon + 1).trimmed();
}

QList<int> jobsAfter(int after)
{
    QList<int> ids;
    // For "PDF2-17 user ..." this captures 17; the greedy start keeps hyphens within a queue name
    // out of the number.
    static const QRegularExpression line(QStringLiteral("^\\S+-(\\d+)\\s"), QRegularExpression::MultilineOption);
    auto it = line.globalMatch(run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")}));
    while (it.hasNext()) {
        const int id = it.next().captured(1).toInt();
        if (id > after)
            ids << id;
    }
    // lastJobId takes the last element as the highest, so the list must be in numeric order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

int lastJobId()
{
    const QList<int> all = jobsAfter(0);
    return all.isEmpty() ? 0 : all.last();
}

Job job(int id)
{
    Job j;
    j.id = id;
    const QString out = run(QStringLiteral("ipptool"), {QStringLiteral("-tv"), QStringLiteral("ipp://localhost/jobs/%1").arg(id),
                                                        QStringLiteral("get-job-attributes.test")});
    // A line such as "copies (integer) = 2" gives the name "copies" and the value "2".
    static const QRegularExpression attr(QStringLiteral("^\\s*([a-z-]+) \\([^)]*\\) = (.*)$"), QRegularExpression::MultilineOption);
    auto it = attr.globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(1), value = m.captured(2).trimmed();
        // The queue is the last part of the printer's address: .../printers/PDF gives PDF.
        if (name == QLatin1String("job-printer-uri"))
            j.queue = value.section(QLatin1Char('/'), -1);
        else if (name == QLatin1String("job-state"))
            j.state = value;
        else if (name == QLatin1String("copies"))
            j.copies = value.toInt();
        else if (name == QLatin1String("collate"))
            j.collate = value == QLatin1String("true");
    }
    return j;
}

bool waitCompleted(int id, int ms)
{
    QDeadlineTimer deadline(ms);
    // Every pass runs ipptool afresh and the deadline is looked at between queries, so a slow
    // query can overrun ms. A job that ends in another state waits out the full time.
    while (job(id).state != QLatin1String("completed")) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

// Relies on CUPS numbering jobs in order of arrival. With before = 10, prints 11 and 12 and the
// sentinel 13, the result is 11 and 12; a job 14 is left out.
QList<int> jobsBeforeSentinel(int before, const QString &queue)
{
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-t"), QStringLiteral("sentinel")});
    if (!lp.waitForStarted(5000))
        return {};
    lp.write("sentinel\n");
    // lp reads the document from its input and needs the end of it before it can finish.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(20000))
        lp.kill();
    // "request id is PDF-123 (0 file(s))"
    static const QRegularExpression id(QStringLiteral("request id is \\S+-(\\d+)"));
    const auto m = id.match(QString::fromUtf8(lp.readAllStandardOutput()));
    if (!m.hasMatch())
        return {};
    const int sentinel = m.captured(1).toInt();
    QList<int> jobs;
    for (int job : jobsAfter(before))
        if (job < sentinel)
            jobs << job;
    for (int job : jobs)
        waitCompleted(job, 20000);
    waitCompleted(sentinel, 20000);
    return jobs;
}

QString documentText(int id)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-q"), documentFile(id), QStringLiteral("-")});
}

// Gives -1 when pdfinfo prints no page count, for instance because the file cannot be read.
int documentPages(int id)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = pages.match(run(QStringLiteral("pdfinfo"), {documentFile(id)}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace cupsjobs

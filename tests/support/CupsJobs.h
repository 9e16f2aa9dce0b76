#pragma once
#include <QList>
#include <QString>

// The print jobs of the system's CUPS scheduler, read as a user reads them: the
// job list (lpstat), a job's attributes (ipptool), and the document a job
// carried, which CUPS keeps after printing (poppler's pdftotext and pdfinfo).
namespace cupsjobs {

struct Job {
    int id = 0;
    QString queue;
    QString state;   // "completed", "processing", …
    int copies = 1;  // 1 when the job names none
    bool collate = true;
};

// The queues the print tests use (scripts/printing.sh makes them).
inline const QString FirstQueue = QStringLiteral("PDF");
inline const QString SecondQueue = QStringLiteral("PDF2");
bool queuesReady();
// Whether the run asked to leave printing untested (WORDHOST_SKIP_PRINTING=1,
// as the README describes); otherwise a print test without its queues fails.
bool printingSkipped();
// The system's default printer as lpstat -d names it ("" for none).
QString defaultPrinter();

// The highest job id CUPS knows, in any state; 0 for none.
int lastJobId();
// Jobs with a higher id than after, oldest first.
QList<int> jobsAfter(int after);
Job job(int id);
// Waits for the job to reach the completed state.
bool waitCompleted(int id, int ms);
// The jobs after `before` that reached CUPS ahead of a job of the test's own,
// sent now to `queue`, each completed, oldest first: called once the print
// under test has returned, it counts a job too many however late that job
// comes behind the first. Empty when the test's own job cannot be sent.
QList<int> jobsBeforeSentinel(int before, const QString &queue = FirstQueue);
// The text and page count of the document the job carried.
QString documentText(int id);
int documentPages(int id);

} // namespace cupsjobs

// 100 row copies (wdfAddRowCopy) and then 100 cell writes (wdfPutCellText) on a
// table of 5 columns, against the same engine work written in python-uno on an
// engine of its own. Then a fifth as many copies of the heading row below the
// last (wdfAddTitleRowCopy): the format those new rows take from the engine is
// the last row's, so this line shows what setting the copied row's format costs.
//
//   bench_tables [rows]
#include "EngineProcesses.h"
#include "engine/process/EngineProfile.h"
#include "engine/model/WordTables.h"
#include "qvVaziVu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace testsupport;

namespace {

// The using-declarations make the opened flag readable from main, which waits on it, and take over
// the base class's constructors.
class Form : public wordhost::TqvWordFormEx {
public:
    using TqvWordFormEx::FwdfFileOpened;
    using TqvWordFormEx::TqvWordFormEx;
};

struct Stats {
    double median = 0, total = 0;
};

// Works on its own copy, so sorting leaves the caller's samples in call order. With an even count
// the median is the upper of the two middle values: 100 samples give index 50, the 51st smallest.
// No samples give zeros instead of an index past the end.
Stats statsOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    const double total = std::accumulate(v.begin(), v.end(), 0.0);
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], total};
}

QString cellText(int i)
{
    return QStringLiteral("ベンチ%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Runs the helper script to its end and returns the JSON object it printed. Its stderr goes
// straight to the console, so messages there cannot spoil the JSON. A script that fails to start,
// runs past ten minutes or exits non-zero yields an object holding only "failed"; output that is
// not a JSON object yields an empty one.
QJsonObject python(const QStringList &args)
{
    QProcess py;
    py.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    py.start(QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral(WORDHOST_BENCH_DIR "/table_rows.py"), QStringLiteral("--profile"),
            engine::preparedProfileDir()}
            + args);
    if (!py.waitForFinished(600000) || py.exitCode() != 0)
        return {{QStringLiteral("failed"), true}};
    return QJsonDocument::fromJson(py.readAllStandardOutput().trimmed()).object();
}

// A missing key reads as an empty array, so a failed peer run ends up as zero figures.
std::vector<double> samples(const QJsonObject &o, const char *key)
{
    std::vector<double> out;
    for (const auto &v : o.value(QLatin1String(key)).toArray())
        out.push_back(v.toDouble());
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // At least 5 rows, so the writes reach each of the 5 columns; an argument that is not a number
    // reads as 0 and becomes 5 too.
    const int rows = argc > 1 ? std::max(5, atoi(argv[1])) : 100;
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("表.doc"));
    if (python({QStringLiteral("--make"), document}).contains(QStringLiteral("failed"))) {
        fprintf(stderr, "the benchmark document could not be written\n");
        return 1;
    }

    std::vector<double> copies, writes, headings;
    bool verified = false;
    {
        // The form lives in this block only, so it is destroyed before the python run is timed.
        Form form;
        form.setWdfFileFullPath(document);
        form.show();
        // Opening is waited for before the first timer starts, so it is in none of the samples.
        if (!waitUntil([&] { return form.FwdfFileOpened; }, 120000)) {
            fprintf(stderr, "the form did not open the document\n");
            return 1;
        }
        QElapsedTimer t;
        for (int i = 0; i < rows; ++i) {
            // Restarted for each call, so a sample holds one call in milliseconds and not the
            // bookkeeping between calls.
            t.start();
            form.wdfAddRowCopy(1);
            copies.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        for (int i = 0; i < rows; ++i) {
            t.start();
            // New rows begin at row 3, and the column cycles: i = 7 writes "ベンチ007" to row 10,
            // column 3.
            form.wdfPutCellText(1, 3 + i, 1 + i % 5, cellText(i));
            writes.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const auto table = form.wdfWordDoc()->document().Tables().Item(1);
        verified = table.Rows().Count() == 2 + rows && form.wdfGetCellText(1, 2 + rows, 1) == QStringLiteral("値1")
            && form.wdfGetCellText(1, 2 + rows, 1 + (rows - 1) % 5) == cellText(rows - 1);
        // 100 rows give 20 heading copies, 10 rows give the minimum of 5.
        const int headingCopies = std::max(5, rows / 5);
        for (int i = 0; i < headingCopies; ++i) {
            t.start();
            form.wdfAddTitleRowCopy(1);
            headings.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // Keeps an earlier failure. With 100 rows the table must now have 122, the last one
        // starting with the heading's text.
        verified = verified && table.Rows().Count() == 2 + rows + headingCopies
            && form.wdfGetCellText(1, 2 + rows + headingCopies, 1) == QStringLiteral("項目1");
        form.wdfWordDoc()->setSaved(true);
        form.close();
    }

    // The peer gets the same document path and row count as the form.
    const QJsonObject peer
        = python({QStringLiteral("--document"), document, QStringLiteral("--rows"), QString::number(rows)});
    const Stats c = statsOf(copies), w = statsOf(writes), h = statsOf(headings);
    const Stats pc = statsOf(samples(peer, "copies")), pw = statsOf(samples(peer, "writes"));
    const bool peerVerified = peer.value(QStringLiteral("verified")).toBool();
    printf("%d row copies, then %d cell writes, on a table of 5 columns\n", rows, rows);
    printf("%-32s %12s %12s %12s %12s\n", "", "copy median", "copy total", "write median", "write total");
    printf("%-32s %9.2f ms %9.0f ms %9.2f ms %9.0f ms  %s\n", "host form (C++ engine layer)", c.median, c.total,
        w.median, w.total, verified ? "verified" : "NOT VERIFIED");
    printf("%-32s %9.2f ms %9.0f ms %9.2f ms %9.0f ms  %s\n", "python-uno", pc.median, pc.total, pw.median, pw.total,
        peerVerified ? "verified" : "NOT VERIFIED");
    printf("%-32s %12.2f %12.2f %12.2f %12.2f\n", "ratio host form / python-uno", c.median / pc.median,
        c.total / pc.total, w.median / pw.median, w.total / pw.total);
    // The heading copies stay out of this sum, as the peer has no such samples.
    printf("%-32s %12.2f\n", "ratio of the whole run", (c.total + w.total) / (pc.total + pw.total));
    printf("%zu heading row copies below the last row, their format set (no peer: against its row copy)\n",
        headings.size());
    printf("%-32s %9.2f ms %9.0f ms  ratio %.2f\n", "host form, heading row copy", h.median, h.total,
        h.median / pc.median);
    // The exit code tells only whether both runs verified; no timing can fail the benchmark.
    return verified && peerVerified ? 0 : 1;
}

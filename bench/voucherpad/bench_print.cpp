// A one-page print of the filled transfer form on a CUPS queue, from the click
// on the print button (its dialog confirmed at once) to the job completed in
// CUPS, with the form's drawing and without it; against a python-uno script
// printing the same filled document on an engine of its own, timed from its print
// call to the same completed job, and the same script printing the values
// alone from the document itself, its page header deleted for the print.
//
//   voucherpad_bench_print [runs] [gap ms]
#include "Application.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordPrint.h"
#include "CupsJobs.h"
#include "Pacing.h"
#include "PythonPeer.h"
#include "Unit1.h"
#include "VoucherPadUnit.h"
#include "engine/process/EngineProfile.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

using namespace voucherpad;
using benchsupport::median;
using benchsupport::pause;
using benchsupport::waitFor;

namespace {

// Each series makes this many extra prints first and drops their times; the peer script is handed
// the same number.
constexpr int Warmup = 1;

} // namespace

int main(int argc, char **argv)
{
    wordhost::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("voucherpad_bench_print"));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int gapMs = argc > 2 ? std::max(0, atoi(argv[2])) : 500;
    if (!cupsjobs::queuesReady()) {
        fprintf(stderr, "the print queues are missing: source scripts/printing.sh\n");
        return 1;
    }
    const QString queue = cupsjobs::FirstQueue;
    QTemporaryDir work;
    const QString filled = work.filePath(QStringLiteral("帳票入力の例.doc"));

    std::vector<double> withDrawing, valuesOnly, printOutOnly, valuesOutOnly, copyOnly;
    bool oursVerified = true;
    {
        TForm1 launcher;
        launcher.show();
        auto *form = new TqvWordFormEx2(&launcher);
        form->setWdfFileFullPath(QStringLiteral("帳票入力の例.doc"));
        form->show();
        if (!waitFor([&] { return !form->Edit8->text().isEmpty() && form->wdfGetTextBoxText(4) == form->Edit2->text(); }, 120000)) {
            fprintf(stderr, "the form did not fill the template\n");
            return 1;
        }
        form->setWdfPrinterNo(int(form->PrinterNames().indexOf(queue)));
        pause(1000);
        // The dialog is confirmed the moment it shows.
        QTimer confirm;
        QObject::connect(&confirm, &QTimer::timeout, [] {
            if (auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()); d && d->isVisible())
                d->accept();
        });
        confirm.start(1);
        for (const bool drawing : {true, false}) {
            form->CheckBox1->setChecked(drawing);
            for (int i = 0; i < Warmup + runs; ++i) {
                const int before = cupsjobs::lastJobId();
                pause(gapMs);
                QElapsedTimer t;
                t.start();
                form->btnPrintClick(form->btnPrint);
                QList<int> jobs;
                const bool done = waitFor([&] {
                    jobs = cupsjobs::jobsAfter(before);
                    return !jobs.isEmpty() && cupsjobs::job(jobs[0]).state == QLatin1String("completed");
                }, 60000);
                const double ms = double(t.nsecsElapsed()) / 1e6;
                if (!done) {
                    fprintf(stderr, "the job did not complete\n");
                    return 1;
                }
                if (i >= Warmup)
                    (drawing ? withDrawing : valuesOnly).push_back(ms);
                if (i == Warmup + runs - 1)
                    oursVerified = oursVerified
                        && cupsjobs::documentText(jobs[0]).remove(QRegularExpression(QStringLiteral("\\s"))).contains(QStringLiteral("払込取扱票")) == drawing
                        && form->wdfWordDoc()->Saved();
            }
        }
        // The print method alone, without the dialog: what the button adds around it.
        for (const bool drawing : {true, false}) {
            for (int i = 0; i < Warmup + runs; ++i) {
                const int before = cupsjobs::lastJobId();
                pause(gapMs);
                QElapsedTimer t;
                t.start();
                form->wdfWordPrintOut(1, 1, 1, true, drawing);
                QList<int> jobs;
                waitFor([&] {
                    jobs = cupsjobs::jobsAfter(before);
                    return !jobs.isEmpty() && cupsjobs::job(jobs[0]).state == QLatin1String("completed");
                }, 60000);
                if (i >= Warmup)
                    (drawing ? printOutOnly : valuesOutOnly).push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
        // The hidden copy alone, made, emptied of its header and closed: what
        // keeping the document itself untouched costs a print of the values.
        for (int i = 0; i < Warmup + runs; ++i) {
            pause(gapMs);
            QElapsedTimer t;
            t.start();
            {
                engine::Word::PrintCopy copy(form->wdfWordDoc()->document());
                copy.DeletePrimaryHeader();
            }
            if (i >= Warmup)
                copyOnly.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // The peer prints the same filled form.
        form->wdfWordDoc()->document().SaveCopyAs(filled);
        form->close();
        delete form;
    }

    const auto runPeer = [&](bool valuesOnly) {
        QStringList args{QStringLiteral("--document"), filled, QStringLiteral("--profile"), engine::preparedProfileDir(),
                         QStringLiteral("--queue"), queue, QStringLiteral("--runs"), QString::number(runs),
                         QStringLiteral("--warmup"), QString::number(Warmup), QStringLiteral("--gap-ms"), QString::number(gapMs)};
        if (valuesOnly)
            args << QStringLiteral("--values-only");
        return benchsupport::runPythonPeer(QStringLiteral(VOUCHERPAD_BENCH_DIR "/print.py"), args);
    };
    const benchsupport::PeerResult peer = runPeer(false), peerValues = runPeer(true);
    if (!peer.ran || !peerValues.ran) {
        fprintf(stderr, "the python-uno side failed\n");
        return 1;
    }
    const double a = median(withDrawing), b = median(valuesOnly), c = median(peer.samples);
    const double e = median(printOutOnly), f = median(valuesOutOnly), g = median(peerValues.samples);
    printf("One-page print of the transfer form on CUPS queue %s, to the completed job, %d prints after %d warm-up\n",
           qPrintable(queue), runs, Warmup);
    printf("%-46s %8.1f ms   %s\n", "VoucherPad 印刷 from the click, with the drawing", a, oursVerified ? "verified" : "NOT VERIFIED");
    printf("%-46s %8.1f ms\n", "VoucherPad 印刷 from the click, values only", b);
    printf("%-46s %8.1f ms\n", "wdfWordPrintOut, with the drawing", e);
    printf("%-46s %8.1f ms\n", "wdfWordPrintOut, values only (hidden copy)", f);
    printf("%-46s %8.1f ms\n", "  the hidden copy alone (made, header out, closed)", median(copyOnly));
    printf("%-46s %8.1f ms   %s\n", "python-uno print(Wait=True)", c, peer.verified ? "verified" : "NOT VERIFIED");
    printf("%-46s %8.1f ms   %s\n", "python-uno, header deleted in the document", g,
           peerValues.verified ? "verified" : "NOT VERIFIED");
    printf("%-46s %10.2f\n", "ratio with the drawing / python-uno", e / c);
    printf("%-46s %10.2f\n", "ratio values only / python-uno print", f / c);
    printf("%-46s %10.2f\n", "ratio values only / python-uno, header deleted", f / g);
    printf("%-46s %10.2f\n", "ratio click with the drawing / python-uno", a / c);
    return oursVerified && peer.verified && peerValues.verified ? 0 : 1;
}

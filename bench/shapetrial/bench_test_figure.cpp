// ShapeTrial's test figure (two diagonals, a dotted box, a green ellipse and a
// double arrow) from the click on "実　行" until the engine holds the five
// shapes, against a python-uno script drawing the same figure with the engine's
// own drawing calls on an engine of its own. Each run starts from the blank
// document opened afresh.
//
//   shapetrial_bench [runs]
#include "Application.h"
#include "engine/model/WordShapes.h"
#include "ShapeTrialUnit.h"
#include "Unit1.h"
#include "engine/process/EngineProfile.h"

#include "Screenshot.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include "PythonPeer.h"
#include "engine/model/WordApplication.h"
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using benchsupport::median;
using benchsupport::pause;

namespace {

constexpr int Warmup = 1;
const QString BlankDocument = QStringLiteral("白紙文書.doc");

bool documentOpen(shapetrial::TqvWordFormEx2 *form, const QString &path)
{
    return form->wdfWordDoc() && form->wdfWordDoc()->isConnected() && form->wdfFileFullPath() == path;
}

int shapeCount(shapetrial::TqvWordFormEx2 *form)
{
    return form->wdfWordDoc()->document().Shapes().Count();
}

} // namespace

int main(int argc, char **argv)
{
    wordhost::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("shapetrial_bench"));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    std::vector<double> ours;
    bool oursVerified = true;
    {
        // Two copies of the blank document, opened in turn: the same path again
        // would ask whether to replace the open document.
        QTemporaryDir dir;
        QStringList copies;
        for (int n = 1; n <= 2; ++n) {
            copies << dir.filePath(QStringLiteral("白紙文書-%1.doc").arg(n));
            QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + BlankDocument, copies.last());
            QFile::setPermissions(copies.last(), QFile::ReadOwner | QFile::WriteOwner);
        }
        shapetrial::TForm1 launcher;
        launcher.show();
        auto *form = new shapetrial::TqvWordFormEx2(&launcher);
        form->setWdfFileFullPath(copies[0]);
        form->show();
        QDeadlineTimer deadline(120000);
        while (!documentOpen(form, copies[0])) {
            if (deadline.hasExpired()) {
                fprintf(stderr, "the form did not open the blank document\n");
                return 1;
            }
            pause(100);
        }
        pause(1000);
        QElapsedTimer t;
        for (int i = 0; i < Warmup + runs; ++i) {
            if (i > 0) {
                // The figure is marked saved, so the other copy replaces it without a question.
                form->wdfWordFileOpen(copies[i % 2], false);
                pause(500);
            }
            const bool blank = shapeCount(form) == 0;
            t.start();
            form->Button2->click(); // the handler has drawn all five shapes when it returns
            const double ms = double(t.nsecsElapsed()) / 1e6;
            oursVerified = oursVerified && blank && shapeCount(form) == 5;
            if (i >= Warmup)
                ours.push_back(ms);
            pause(500);
        }
        fprintf(stderr, "documents open in the form's engine at the end: %d\n",
                form->wdfWordApp()->Documents().Count());
        form->close();
        delete form;
    }

    const benchsupport::PeerResult peer = benchsupport::runPythonPeer(QStringLiteral(SHAPETRIAL_BENCH_DIR "/test_figure.py"),
        {QStringLiteral("--document"), QCoreApplication::applicationDirPath() + QLatin1Char('/') + BlankDocument,
              QStringLiteral("--profile"), engine::preparedProfileDir(),
              QStringLiteral("--runs"), QString::number(runs),
              QStringLiteral("--warmup"), QString::number(Warmup)});
    if (!peer.ran) {
        fprintf(stderr, "the python-uno side failed\n");
        return 1;
    }
    const std::vector<double> &theirs = peer.samples;
    const bool theirsVerified = peer.verified;

    const double a = median(ours), b = median(theirs);
    printf("test figure (5 shapes), %d runs after %d warm-up, each on the blank document opened afresh\n", runs, Warmup);
    printf("%-34s %10s\n", "", "median");
    printf("%-34s %8.1f ms   %s\n", "ShapeTrial (click on 実　行)", a, oursVerified ? "verified" : "NOT VERIFIED");
    printf("%-34s %8.1f ms   %s\n", "python-uno drawing API", b, theirsVerified ? "verified" : "NOT VERIFIED");
    printf("%-34s %10.2f\n", "ratio ShapeTrial / python-uno", a / b);
    return oursVerified && theirsVerified ? 0 : 1;
}

// One change of the subscriber field of the transfer form (two formatted text
// boxes written), from the change until the engine holds the new text, against
// the engine's own floor for it, the two raw text writes of one change (each
// box's whole text set, nothing else asked), made in turn with the changes in
// the same process on the same document; and against the same engine calls
// made from python-uno on an engine of its own.
//
//   voucherpad_bench [iterations] [gap ms]
#include "Application.h"
#include "Unit1.h"
#include "VoucherPadUnit.h"
#include "engine/process/EngineProfile.h"
#include "engine/model/WordDocument.h"
#include "engine/model/WordShapes.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include "Pacing.h"
#include "PythonPeer.h"
#include "SampleText.h"
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace voucherpad;

using benchsupport::pause;
using benchsupport::waitFor;

namespace {

constexpr int Warmup = 5;

struct Stats {
    double median = 0, p95 = 0;
};

Stats statsOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {};
    const auto at = [&](double q) { return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.95)};
}

// A text of the same length as the samples that neither of them is, so that
// every write changes the box.
QString floorText(int i)
{
    return QStringLiteral("南北ベンチ株式会社%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv)
{
    wordhost::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("voucherpad_bench"));
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 101;
    const int gapMs = argc > 2 ? std::max(0, atoi(argv[2])) : 100;

    std::vector<double> ours, floor;
    bool oursVerified = false;
    {
        TForm1 launcher;
        launcher.show();
        auto *form = new TqvWordFormEx2(&launcher);
        form->setWdfFileFullPath(QStringLiteral("帳票入力の例.doc"));
        form->show();
        if (!waitFor([&] { return !form->Edit2->text().isEmpty() && form->wdfGetTextBoxText(5) == form->Edit2->text(); }, 120000)) {
            fprintf(stderr, "the form did not fill the template\n");
            return 1;
        }
        pause(1000);
        // The floor holds the two boxes' text ranges from the start, as the
        // shortest script holds its frames. Its writes are this program's own,
        // as the form's are: they do not make the form look its boxes up again.
        engine::Word::MarkOwnCallerThread();
        const engine::Word::Shapes shapes = form->wdfWordDoc()->document().Shapes();
        engine::Word::Range big = shapes.Item(4).TextFrame().TextRange();
        engine::Word::Range small = shapes.Item(5).TextFrame().TextRange();
        QElapsedTimer t;
        for (int i = 0; i < Warmup + iterations; ++i) {
            const QString text = sampleText(i);
            t.start();
            form->Edit2->setText(text); // the change handler queues both boxes' writes
            form->wdfFlushTextBoxes();  // and the engine holds them once they have run
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (i >= Warmup)
                ours.push_back(ms);
            pause(gapMs);
            t.start();
            big.setText(floorText(i));
            small.setText(floorText(i));
            const double floorMs = double(t.nsecsElapsed()) / 1e6;
            if (i >= Warmup)
                floor.push_back(floorMs);
            form->wdfWordDoc()->setSaved(true); // as every change leaves it
            pause(gapMs);
        }
        // The last change is what the boxes hold at the end.
        form->Edit2->setText(sampleText(Warmup + iterations));
        form->wdfFlushTextBoxes();
        const QString last = sampleText(Warmup + iterations);
        oursVerified = form->wdfGetTextBoxText(4) == last && form->wdfGetTextBoxText(5) == last
            && form->wdfWordDoc()->Saved();
        form->close();
        delete form;
    }

    const auto runPeer = [&](const char *script) {
        return benchsupport::runPythonPeer(QStringLiteral(VOUCHERPAD_BENCH_DIR "/") + QLatin1String(script),
            {QStringLiteral("--template"), QCoreApplication::applicationDirPath() + QStringLiteral("/帳票入力の例.doc"),
             QStringLiteral("--profile"), engine::preparedProfileDir(),
             QStringLiteral("--iterations"), QString::number(iterations),
             QStringLiteral("--warmup"), QString::number(Warmup),
             QStringLiteral("--gap-ms"), QString::number(gapMs)});
    };
    const benchsupport::PeerResult peer = runPeer("field_change.py");
    const benchsupport::PeerResult shortest = runPeer("field_change_minimal.py");
    if (!peer.ran || !shortest.ran) {
        fprintf(stderr, "the python-uno side failed\n");
        return 1;
    }

    const Stats a = statsOf(ours), f = statsOf(floor), b = statsOf(peer.samples), c = statsOf(shortest.samples);
    printf("Edit2 change until the engine holds it, %d changes after %d warm-up, %d ms apart\n", iterations, Warmup, gapMs);
    printf("%-40s %10s %10s\n", "", "median", "p95");
    printf("%-40s %8.2f ms %8.2f ms   %s\n", "VoucherPad (C++ engine layer)", a.median, a.p95, oursVerified ? "verified" : "NOT VERIFIED");
    printf("%-40s %8.2f ms %8.2f ms\n", "the engine's floor: two raw text writes", f.median, f.p95);
    printf("%-40s %8.2f ms %8.2f ms   %s\n", "python-uno, the shortest script", c.median, c.p95,
           shortest.verified ? "verified" : "NOT VERIFIED");
    printf("%-40s %8.2f ms %8.2f ms   %s\n", "python-uno, the earlier engine calls", b.median, b.p95,
           peer.verified ? "verified" : "NOT VERIFIED");
    printf("%-40s %10.2f %10.2f\n", "ratio VoucherPad / the engine's floor", a.median / f.median, a.p95 / f.p95);
    printf("%-40s %10.2f %10.2f\n", "ratio VoucherPad / shortest script", a.median / c.median, a.p95 / c.p95);
    printf("%-40s %10.2f %10.2f\n", "ratio VoucherPad / earlier calls", a.median / b.median, a.p95 / b.p95);
    return oursVerified && peer.verified && shortest.verified ? 0 : 1;
}

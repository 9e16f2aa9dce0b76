// A long document (the generated large.docx: about 1,000 pages with tables and
// pictures) opened and closed through the host form, against a plain cold
// start of the engine on the same file (open) and that engine closed by the
// user's own quit key (close).
#include "EngineProcesses.h"
#include "XKeys.h"
#include "XWindows.h"
#include "PlainEngine.h"
#include "PythonPeer.h"
#include "engine/process/EngineProcess.h"
#include "engine/process/EngineProfile.h"
#include "engine/model/WordApplication.h"
#include "platform/WindowDocking.h"
#include "qvVaziVu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace testsupport;
using benchsupport::median;

namespace {
constexpr int LongMs = 300000;

class Form : public wordhost::TqvWordFormEx {
public:
    using TqvWordFormEx::TqvWordFormEx;
    bool editable() const
    {
        return FwdfFileOpened && platform::isWindowMapped(FwdfWordHandle)
            && platform::isDescendant(FwdfWordHandle, PanelLeft->winId());
    }
};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Times {
    double open = 0;
    double close = 0;     // until the user no longer sees it
    double engineGone = 0; // until no engine of it is left
};

// The program's spare engine is up, as it is a while after the program starts.
Times ours(const QString &file)
{
    waitUntil([] { return engine::TWordApplication::SpareEngineReady(); }, LongMs);
    Times r;
    QElapsedTimer t;
    t.start();
    Form f;
    f.setWdfFileFullPath(file);
    f.show();
    waitUntil([&] { return f.editable(); }, LongMs);
    r.open = msSince(t);
    const pid_t engine = f.wdfWordApp()->ProcessId();
    // From the click to the form's unmap, as the X server reports it.
    QElapsedTimer sinceClick;
    sinceClick.start();
    r.close = double(clickUntilUnmapped(f.btnClose, f.winId(), LongMs));
    waitUntil([&] { return !processAlive(engine); }, LongMs);
    r.engineGone = msSince(sinceClick);
    return r;
}

Times peer(const QString &file, const QString &prepared)
{
    const benchsupport::PlainEngineStart start = benchsupport::plainEngineStart(file, prepared);
    QProcess p;
    p.setProcessEnvironment(start.environment);
    Times r;
    QElapsedTimer t;
    t.start();
    p.start(engine::EngineProcess::engineBinary(), start.arguments);
    const QString title = benchsupport::plainEngineTitle(file);
    const pid_t pid = pid_t(p.processId());
    waitUntil([&] { return !visibleWindows(pid, title).isEmpty(); }, LongMs);
    r.open = msSince(t);
    // The user ends it with its own quit key; the document is unchanged, so it
    // asks nothing.
    const std::uint64_t window = visibleWindows(pid, title).value(0);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    t.restart();
    pressKeys({QStringLiteral("ctrl+q")});
    waitUntil([&] { return visibleWindows(pid, title).isEmpty(); }, LongMs);
    r.close = msSince(t);
    p.waitForFinished(LongMs);
    r.engineGone = msSince(t);
    return r;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? atoi(argv[1]) : 3;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("large.docx"));
    if (!QFile::copy(testData(QStringLiteral("large.docx")), file)) {
        std::fprintf(stderr, "bench_large: the build's testdata/large.docx is missing\n");
        return 1;
    }
    const QString prepared = engine::preparedProfileDir();
    engine::TWordApplication::KeepSpareEngine();
    ours(file); // the disk cache warmed for both
    peer(file, prepared);
    std::vector<double> oOpen, oClose, oGone, pOpen, pClose, pGone;
    for (int i = 0; i < runs; ++i) {
        const Times o = ours(file);
        const Times p = peer(file, prepared);
        std::printf("run %d: form open %.0f close %.0f (engine gone %.0f) | plain open %.0f close %.0f (gone %.0f) ms\n", i + 1,
                    o.open, o.close, o.engineGone, p.open, p.close, p.engineGone);
        std::fflush(stdout);
        oOpen.push_back(o.open), oClose.push_back(o.close), oGone.push_back(o.engineGone);
        pOpen.push_back(p.open), pClose.push_back(p.close), pGone.push_back(p.engineGone);
    }
    const double po = median(pOpen), pc = median(pClose);
    std::printf("plain engine cold start -> window mapped (median of %d): %.0f ms\n", runs, po);
    std::printf("form shown -> editable: %.0f ms, ratio %.2f\n", median(oOpen), median(oOpen) / po);
    std::printf("plain engine quit key -> window gone: %.0f ms (process gone %.0f ms)\n", pc, median(pGone));
    std::printf("form 閉じる click -> form unmapped: %.0f ms, ratio %.3f (engine gone %.0f ms)\n", median(oClose),
                median(oClose) / pc, median(oGone));
    return 0;
}

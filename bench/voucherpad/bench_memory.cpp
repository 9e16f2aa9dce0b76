// What VoucherPad holds in memory with the transfer form open and filled: the
// proportional set size (each shared page counted in part, as the kernel
// reports it in smaps_rollup) and the resident size of the program, the form's
// engine and the spare engine waiting for the next open; against a plain engine
// a user starts on the same file, the same prepared profile, nothing of ours
// beside it.
//
//   voucherpad_bench_memory [rounds]
#include "Application.h"
#include "EngineProcesses.h"
#include "Pacing.h"
#include "PlainEngine.h"
#include "PythonPeer.h"
#include "ProgramDriver.h"
#include "Unit1.h"
#include "VoucherPadUnit.h"
#include "engine/model/WordApplication.h"
#include "engine/process/EngineProcess.h"
#include "engine/process/EngineProfile.h"
#include "engine/process/SpareEngine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace voucherpad;
using benchsupport::median;
using benchsupport::pause;
using benchsupport::waitFor;

namespace {

struct Sizes {
    double pss = 0, rss = 0; // KiB
};

Sizes sizesOf(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Sizes s;
    if (!f.open(QIODevice::ReadOnly))
        return s;
    const QString text = QString::fromLatin1(f.readAll());
    const auto field = [&](const char *name) {
        const auto m = QRegularExpression(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(name)),
                                          QRegularExpression::MultilineOption)
                           .match(text);
        return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
    };
    s.pss = field("Pss");
    s.rss = field("Rss");
    return s;
}

// Settled: the sizes read twice, a second apart, within 1 %.
Sizes settled(pid_t pid)
{
    Sizes last = sizesOf(pid);
    for (int i = 0; i < 20; ++i) {
        pause(1000);
        const Sizes now = sizesOf(pid);
        const bool same = std::abs(now.pss - last.pss) <= last.pss / 100;
        last = now;
        if (same)
            break;
    }
    return last;
}

void row(const char *name, const std::vector<Sizes> &v)
{
    std::vector<double> p, r;
    for (const auto &s : v) {
        p.push_back(s.pss / 1024);
        r.push_back(s.rss / 1024);
    }
    printf("%-44s %9.1f MiB %9.1f MiB\n", name, median(p), median(r));
}

} // namespace

int main(int argc, char **argv)
{
    wordhost::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("voucherpad_bench_memory"));
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QString template_ = QCoreApplication::applicationDirPath() + QStringLiteral("/帳票入力の例.doc");

    std::vector<Sizes> host, formEngine, spare, plain;
    for (int round = 0; round < rounds; ++round) {
        {
            TForm1 launcher;
            launcher.show();
            auto *form = new TqvWordFormEx2(&launcher);
            form->setWdfFileFullPath(QStringLiteral("帳票入力の例.doc"));
            form->show();
            if (!waitFor([&] { return !form->Edit8->text().isEmpty() && form->wdfGetTextBoxText(5) == form->Edit2->text(); }, 120000)
                || !waitFor([] { return engine::SpareEngine::ready(); }, 120000)) {
                fprintf(stderr, "the form did not fill the template, or no spare engine came\n");
                return 1;
            }
            const pid_t sparePid = engine::SpareEngine::pid();
            QList<pid_t> ours = testsupport::enginePids();
            ours.removeAll(sparePid);
            if (ours.size() != 1 || sparePid == 0) {
                fprintf(stderr, "expected one engine of the form and a spare, found %lld and %d\n",
                        static_cast<long long>(ours.size()), int(sparePid));
                return 1;
            }
            formEngine.push_back(settled(ours[0]));
            spare.push_back(settled(sparePid));
            host.push_back(settled(getpid()));
            form->wdfWordDoc()->document().setSaved(true);
            form->close();
            delete form;
        }
        // The peer shares no pages with an engine of ours still ending.
        engine::SpareEngine::discard();
        if (!waitFor([] { return testsupport::enginePids(0, true).isEmpty(); }, 60000)) {
            fprintf(stderr, "our engines did not end\n");
            return 1;
        }
        // The peer, on a copy of the same file: the engine as a user starts it.
        QTemporaryDir work;
        const QString file = work.filePath(QStringLiteral("帳票入力の例.doc"));
        QFile::copy(template_, file);
        const auto start = benchsupport::plainEngineStart(file, engine::preparedProfileDir());
        QProcess peer;
        peer.setProcessEnvironment(start.environment);
        peer.start(engine::EngineProcess::engineBinary(), start.arguments);
        if (!peer.waitForStarted() || testsupport::waitForWindow(pid_t(peer.processId()), {benchsupport::plainEngineTitle(file)}, 60000) == 0) {
            fprintf(stderr, "the plain engine did not show the file\n");
            return 1;
        }
        plain.push_back(settled(pid_t(peer.processId())));
        peer.kill();
        peer.waitForFinished(10000);
    }

    Sizes total;
    std::vector<Sizes> sums, withoutSpare;
    for (int i = 0; i < rounds; ++i) {
        sums.push_back({host[i].pss + formEngine[i].pss + spare[i].pss, host[i].rss + formEngine[i].rss + spare[i].rss});
        withoutSpare.push_back({host[i].pss + formEngine[i].pss, host[i].rss + formEngine[i].rss});
    }
    printf("Memory with the transfer form open and filled, median of %d rounds\n", rounds);
    printf("%-44s %13s %13s\n", "", "PSS", "resident");
    row("VoucherPad (the program)", host);
    row("the form's engine", formEngine);
    row("the spare engine", spare);
    row("all three", sums);
    row("program and form's engine (no spare)", withoutSpare);
    row("plain engine on the same file", plain);
    std::vector<double> ratio, ratioNoSpare, spareShare;
    for (int i = 0; i < rounds; ++i) {
        ratio.push_back(sums[i].pss / plain[i].pss);
        ratioNoSpare.push_back(withoutSpare[i].pss / plain[i].pss);
        spareShare.push_back(spare[i].pss / plain[i].pss);
    }
    printf("%-44s %10.2f\n", "PSS ratio, all three / plain engine", median(ratio));
    printf("%-44s %10.2f\n", "PSS ratio, without the spare / plain engine", median(ratioNoSpare));
    printf("%-44s %10.2f\n", "PSS ratio, the spare alone / plain engine", median(spareShare));
    return 0;
}

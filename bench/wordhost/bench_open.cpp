// Launcher click to an editable document, against a plain cold start of the
// engine on the same file until its window is mapped.
#include "EngineProcesses.h"
#include "XWindows.h"
#include "engine/EngineProcess.h"
#include "engine/EngineProfile.h"
#include "engine/WordApplication.h"
#include "platform/WindowDocking.h"
#include "qvVaziVu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace testsupport;

namespace {
class Form : public wordhost::TqvWordFormEx {
public:
    using TqvWordFormEx::TqvWordFormEx;
    bool editable() const
    {
        return FwdfFileOpened && platform::isWindowMapped(FwdfWordHandle)
            && platform::isDescendant(FwdfWordHandle, PanelLeft->winId());
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The program has been running a while when the user clicks: its spare engine
// is up (a person takes seconds to reach the launcher's button).
void waitForSpare()
{
    waitUntil([] { return engine::TWordApplication::SpareEngineReady(); }, 120000);
}

double ours(const QString &file)
{
    waitForSpare();
    QElapsedTimer t;
    t.start();
    Form f; // the click creates the form and shows it
    f.setWdfFileFullPath(file);
    f.show();
    waitUntil([&] { return f.editable(); }, 120000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    f.close();
    return ms;
}

// A later open in the same form: the Open button's path once the file is chosen.
double reopen(Form &f, const QString &file)
{
    waitForSpare();
    QElapsedTimer t;
    t.start();
    f.wdfWordFileOpen(file, false);
    waitUntil([&] { return f.editable(); }, 120000);
    return double(t.nsecsElapsed()) / 1e6;
}

long rssKb(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void printRss(const char *when)
{
    std::printf("RSS %s: host %.1f MB", when, double(rssKb(getpid())) / 1024);
    const pid_t spare = engine::TWordApplication::SpareEngineId();
    for (pid_t p : enginePids(0, true))
        std::printf(", %s engine %.1f MB", p == spare ? "spare" : "form's", double(rssKb(p)) / 1024);
    std::printf("\n");
}

double peer(const QString &file, const QString &prepared)
{
    QTemporaryDir profile;
    std::filesystem::copy(prepared.toStdString(), profile.path().toStdString(), std::filesystem::copy_options::recursive);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(engine::EngineProcess::engineBinary(),
            {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
             QStringLiteral("--nologo"), QStringLiteral("--norestore"), file});
    const QString title = QFileInfo(file).fileName() + QStringLiteral(" - LibreOffice Writer");
    waitUntil([&] { return !visibleWindows(pid_t(p.processId()), title).isEmpty(); }, 120000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    p.kill();
    p.waitForFinished();
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? atoi(argv[1]) : 5;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("帳票入力の例.doc"));
    QFile::copy(binDir() + QStringLiteral("/帳票入力の例.doc"), file);
    const QString prepared = engine::preparedProfileDir();
    const QString other = dir.filePath(QStringLiteral("帳票入力の例2.doc"));
    QFile::copy(file, other);
    // The program starts: its spare engine with it, told which document the
    // launcher's button opens (as VoucherPad's launcher tells it).
    engine::TWordApplication::KeepSpareEngine(file);
    ours(file); // warm the disk cache for both
    peer(file, prepared);
    std::vector<double> first, later, open, cold;
    for (int i = 0; i < runs; ++i) {
        // The first click of a program just started: its spare is the first
        // engine it has taken.
        engine::TWordApplication::DiscardSpareEngine();
        engine::TWordApplication::KeepSpareEngine(file);
        first.push_back(ours(file));
        later.push_back(ours(file)); // a second click on the launcher
        {
            waitForSpare();
            Form f;
            f.setWdfFileFullPath(file);
            f.show();
            waitUntil([&] { return f.editable(); }, 120000);
            if (i == 0)
                printRss("form open");
            open.push_back(reopen(f, other));
            f.close();
        }
        cold.push_back(peer(file, prepared));
    }
    waitForSpare();
    printRss("form closed");
    const double c = median(cold);
    std::printf("cold engine start -> window mapped (median of %d): %.0f ms\n", runs, c);
    std::printf("first launcher click -> editable: %.0f ms, ratio %.2f\n", median(first), median(first) / c);
    std::printf("later launcher click -> editable: %.0f ms, ratio %.2f\n", median(later), median(later) / c);
    std::printf("Open in the form -> editable: %.0f ms, ratio %.2f\n", median(open), median(open) / c);
    return 0;
}

// Launcher click to an editable document, against a plain cold start of the
// engine on the same file until its window is mapped.
#include "EngineProcesses.h"
#include "XWindows.h"
#include "engine/EngineProcess.h"
#include "engine/EngineProfile.h"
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

double ours(const QString &file)
{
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
    ours(file); // warm the disk cache for both
    peer(file, prepared);
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(ours(file));
        b.push_back(peer(file, prepared));
    }
    std::printf("launcher click -> editable (median of %d): %.0f ms\n", runs, median(a));
    std::printf("cold engine start -> window mapped (median of %d): %.0f ms\n", runs, median(b));
    std::printf("ratio: %.2f\n", median(a) / median(b));
    return 0;
}

// What the key watch adds to an ordinary key typed into the docked engine:
// the time from the key leaving the keyboard (XTEST) to the character being in
// the engine's document, with the watch's grabs on and with them off, in
// alternating blocks of one run. The peer is the same form with the watch
// stopped: what typing costs without it.
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "PythonPeer.h"
#include "XKeys.h"
#include "qvVaziVu.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordRange.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace testsupport;

namespace {

class Form : public wordhost::TqvWordFormEx {
public:
    using TqvWordFormEx::FwdfFileOpened;
    using TqvWordFormEx::TqvWordFormEx;
};

// One key typed, timed until the engine's text has it.
double typedKeyMs(Form &f)
{
    auto body = f.wdfWordDoc()->document().Content();
    const qsizetype before = body.Text().size();
    QElapsedTimer t;
    t.start();
    tapKey(QStringLiteral("a"));
    while (body.Text().size() == before && t.elapsed() < 2000)
        QCoreApplication::processEvents(); // our form handles its own X events meanwhile
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    constexpr int keys = 200, block = 25;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keys.doc"));
    QFile::copy(testData(QStringLiteral("plain.doc")), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    Form f;
    f.setWdfFileFullPath(path);
    f.show();
    if (!waitUntil([&] { return f.FwdfFileOpened; }, 120000)) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }
    const QPoint c = f.PanelLeft->mapToGlobal(f.PanelLeft->rect().center());
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(c.x()),
                                                  QString::number(c.y()), QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(500);

    std::vector<double> watched, unwatched;
    for (int i = 0; i < 2 * keys / block; ++i) {
        const bool on = i % 2 == 0;
        if (on)
            f.wdfStartHook();
        else
            f.wdfStopHook(false);
        QTest::qWait(100);
        for (int k = 0; k < block; ++k) {
            const double ms = typedKeyMs(f);
            if (ms >= 2000) {
                std::fprintf(stderr, "a key did not reach the document\n");
                return 1;
            }
            (on ? watched : unwatched).push_back(ms);
        }
        // Keeps the document small, so each reading of its text costs the same.
        f.wdfWordDoc()->document().Content().setText(QString());
    }
    f.wdfStartHook();
    const double w = benchsupport::median(watched), u = benchsupport::median(unwatched);
    std::printf("key to document, median of %d keys: watch on %.2f ms, watch off %.2f ms, ratio %.2f\n", keys, w, u,
                w / u);
    std::fflush(stdout);
    // The typed keys are not kept: the close's question is answered so.
    ModalAnswerer discard([](int, const SeenDialog &) { return QStringLiteral("OK"); });
    f.close();
    return 0;
}

// Typing into the subscriber field: twenty characters typed 30 ms apart with
// real key events (XTEST), measuring how long the user-interface thread is
// held by each key, whether every key arrived, and how soon after the last key
// the engine holds the final text, against the time one change of the field
// takes to reach the engine.
//
//   voucherpad_bench_typing [rounds]
#include "Application.h"
#include "engine/model/WordApplication.h"
#include "EngineProcesses.h"
#include "PythonPeer.h"
#include "Unit1.h"
#include "VoucherPadUnit.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace voucherpad;
using testsupport::waitUntil;

namespace {

const QString Typed = QStringLiteral("abcdefghijklmnopqrst");

// Times the handling of each key pressed in the watched field: the time the
// user-interface thread spends on it before it can take the next event.
class TimingApp : public wordhost::TApplication {
public:
    using TApplication::TApplication;
    QObject *watched = nullptr;
    std::vector<double> keyMs;
    QElapsedTimer lastKey;
    bool notify(QObject *receiver, QEvent *e) override
    {
        if (receiver != watched || e->type() != QEvent::KeyPress)
            return TApplication::notify(receiver, e);
        QElapsedTimer t;
        t.start();
        const bool r = TApplication::notify(receiver, e);
        keyMs.push_back(double(t.nsecsElapsed()) / 1e6);
        lastKey.start();
        return r;
    }
};

double at(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
}

void xdotool(const QStringList &args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
}

} // namespace

int main(int argc, char **argv)
{
    TimingApp app(argc, argv);
    app.setApplicationName(QStringLiteral("voucherpad_bench_typing"));
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    TForm1 launcher;
    launcher.show();
    auto *form = new TqvWordFormEx2(&launcher);
    form->setWdfFileFullPath(QStringLiteral("帳票入力の例.doc"));
    form->show();
    if (!waitUntil([&] { return !form->Edit2->text().isEmpty() && form->wdfGetTextBoxText(5) == form->Edit2->text(); },
                   120000)) {
        fprintf(stderr, "the form did not fill the template\n");
        return 1;
    }
    QTest::qWait(1000);

    // One change of the field until the engine holds it: the write time the
    // typing is compared with.
    std::vector<double> writeMs;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer t;
        t.start();
        form->Edit2->setText(QStringLiteral("書込み時間%1").arg(i));
        form->wdfFlushTextBoxes();
        writeMs.push_back(double(t.nsecsElapsed()) / 1e6);
        QTest::qWait(100);
    }

    app.watched = form->Edit2;
    std::vector<double> settleMs;
    bool allKeys = true, allWritten = true;
    const QPoint p = form->Edit2->mapToGlobal(form->Edit2->rect().center());
    for (int r = 0; r < rounds; ++r) {
        form->Edit2->clear();
        form->wdfFlushTextBoxes();
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
                 QStringLiteral("1")});
        QTest::qWait(500);
        app.keyMs.reserve(app.keyMs.size() + std::size_t(Typed.size()));
        QProcess typing;
        typing.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), Typed});
        // The event loop runs meanwhile, as it does for a user; right after the
        // last key the queue is waited for.
        QElapsedTimer limit;
        limit.start();
        while (form->Edit2->text() != Typed && limit.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(500);
        }
        form->wdfFlushTextBoxes();
        settleMs.push_back(double(app.lastKey.nsecsElapsed()) / 1e6);
        typing.waitForFinished();
        allKeys = allKeys && form->Edit2->text() == Typed;
        allWritten = allWritten && form->wdfGetTextBoxText(4) == Typed && form->wdfGetTextBoxText(5) == Typed
            && form->wdfWordDoc()->Saved();
        QTest::qWait(300);
    }
    app.watched = nullptr;

    const double write = at(writeMs, 0.5);
    printf("typing %d rounds of %lld keys, 30 ms apart (XTEST)\n", rounds, static_cast<long long>(Typed.size()));
    printf("user-interface thread per key: median %.2f ms, p95 %.2f ms, max %.2f ms (%zu keys)\n", at(app.keyMs, 0.5),
           at(app.keyMs, 0.95), at(app.keyMs, 1.0), app.keyMs.size());
    printf("one Edit2 change until the engine holds it: median %.1f ms\n", write);
    printf("last key until the engine holds the final text: median %.1f ms, max %.1f ms (ratio to one change %.2f / %.2f)\n",
           at(settleMs, 0.5), at(settleMs, 1.0), at(settleMs, 0.5) / write, at(settleMs, 1.0) / write);
    printf("keys arrived: %s; boxes hold the final text and the document is saved: %s\n", allKeys ? "all" : "NOT ALL",
           allWritten ? "yes" : "NO");
    form->close();
    delete form;
    return allKeys && allWritten ? 0 : 1;
}

// voucherpad-batch: the transfer forms of a whole ledger, without a window.
#include "BatchRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace voucherpad;

namespace {

void say(FILE *to, const QString &text)
{
    // UTF-8 whatever the locale. The flush below makes the progress line appear, as it has no
    // newline to push it out.
    const QByteArray out = text.toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), to);
    std::fflush(to);
}

QString duration(qint64 seconds)
{
    // Minutes are not split into hours: 3725 seconds read "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A signal only writes a byte here; the event loop reads it and cancels.
int g_signalPipe[2] = {-1, -1};

} // namespace

int main(int argc, char **argv)
{
    // The engine's own notes are for tracing (QT_LOGGING_RULES turns them on
    // again); a user reads the rows' outcomes and warnings.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("wordhost.*.debug=false\nwordhost.*.info=false"));
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("voucherpad-batch"));
    app.setApplicationVersion(QStringLiteral(WORDHOST_VERSION));
    const ParsedOptions parsed = parseBatchOptions(app.arguments());
    if (parsed.exitNow) {
        say(stdout, parsed.text + QLatin1Char('\n'));
        return 0;
    }
    if (!parsed.options) {
        say(stderr, QStringLiteral("voucherpad-batch: %1\n詳しくは --help を見てください．\n").arg(parsed.error));
        return 2;
    }
    const BatchOptions &o = *parsed.options;
    if (o.workers > 0) {
        // A worker ends with the run that started it, however that ends, and
        // its engine with it: a killed run leaves nothing writing behind it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == 1)
            return 1;
        return runBatchWorker(o);
    }

    BatchRun run(o);
    if (!run.start()) {
        say(stderr, QStringLiteral("voucherpad-batch: %1\n").arg(run.error()));
        return 2;
    }
    for (const QString &note : run.ledgerNotes())
        say(stderr, note + QLatin1Char('\n'));

    // Ctrl+C and a kill end the workers and their engines; what was written stays.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 2;
    QSocketNotifier signalled(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalled, &QSocketNotifier::activated, [&] {
        char byte;
        while (::read(g_signalPipe[0], &byte, 1) > 0) { }
        run.cancel();
    });
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, [](int) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
        });

    const bool terminal = ::isatty(STDOUT_FILENO);
    QElapsedTimer clock;
    clock.start();
    const auto progress = [&](const QString &file) {
        const int done = run.finishedRows();
        if (!terminal) {
            say(stdout, QStringLiteral("%1/%2 %3\n").arg(done).arg(run.total()).arg(file));
            return;
        }
        const double seconds = std::max<qint64>(1, clock.elapsed()) / 1000.0;
        const double rate = done / seconds;
        const qint64 left = rate > 0 ? qint64((run.total() - done) / rate) : 0;
        say(stdout,
            QStringLiteral("\r%1/%2 行  %3 行/秒  残り %4 ")
                .arg(done)
                .arg(run.total())
                .arg(rate, 0, 'f', 1)
                .arg(duration(left)));
    };
    QObject::connect(&run, &BatchRun::rowWritten, [&](int, int, const QString &file, bool) { progress(file); });
    QObject::connect(&run, &BatchRun::rowFailed, [&](int, int line, const QString &reason) {
        if (terminal)
            say(stdout, QStringLiteral("\n"));
        say(stderr, BatchRun::told(line, {}, reason) + QLatin1Char('\n'));
        progress(QString());
    });
    int status = 0;
    QObject::connect(&run, &BatchRun::finished, [&](bool allWritten) {
        if (terminal)
            say(stdout, QStringLiteral("\n"));
        say(stdout, run.summary() + QLatin1Char('\n'));
        if (!run.notice().isEmpty())
            say(allWritten ? stdout : stderr, run.notice() + QLatin1Char('\n'));
        status = allWritten ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
}

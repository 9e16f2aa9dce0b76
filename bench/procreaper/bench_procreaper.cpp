// Times one rebuild of the process list (what the check button does when no
// word processor is found) with a crowd of extra processes running, next to
// `ps -e -o pid=,comm=` listing the same processes in the same run.
//
// Usage: procreaper_bench [extra processes = 2000] [repetitions = 15]
#include "ExeName.h"
#include "ProcessSnapshot.h"
#include "Unit1.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTreeWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace procreaper;

// POSIX leaves the declaration of this variable to the program; runPs hands it on so that ps runs
// in the benchmark's own environment.
extern char **environ;

namespace {

// Stops at the first fork that fails and returns the children started so far, so the result can be
// shorter than count. The report therefore prints the size of this list, not the number asked for.
std::vector<pid_t> startSleepers(int count)
{
    const pid_t parent = getpid();
    std::vector<pid_t> pids;
    pids.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            break;
        }
        if (pid == 0) {
            // Ends with the benchmark, however the benchmark ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // A parent that died between fork and prctl sends no signal any more; the child then
            // has another parent and ends by itself.
            if (getppid() != parent)
                _exit(1);
            execl("/bin/sleep", "sleep", "3600", static_cast<char *>(nullptr));
            // Reached only when exec failed. _exit leaves out the exit handlers and stdio buffers
            // copied from the parent.
            _exit(127);
        }
        pids.push_back(pid);
    }
    return pids;
}

// Until exec has happened the children still carry the benchmark's name.
void waitUntilSleeping(const std::vector<pid_t> &pids)
{
    for (const pid_t pid : pids) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        // Up to 1000 tries of about 1 ms for each child, after which the wait moves on without
        // reporting it. The file is opened anew each time because the name changes at exec.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            comm.open(QIODevice::ReadOnly);
            const bool sleeping = comm.readAll() == "sleep\n";
            comm.close();
            if (sleeping)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// All are killed before the first wait, so they die side by side instead of one after another. The
// waits then remove the zombies.
void endSleepers(const std::vector<pid_t> &pids)
{
    for (const pid_t pid : pids)
        kill(pid, SIGKILL);
    for (const pid_t pid : pids)
        waitpid(pid, nullptr, 0);
}

// Runs ps to completion, reading all it prints; returns the lines printed.
int runPs()
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of ps; the copy that dup2 makes on standard output
    // does not carry the flag and survives.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    char *const argv[] = {const_cast<char *>("ps"), const_cast<char *>("-e"), const_cast<char *>("-o"),
                          const_cast<char *>("pid=,comm="), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "ps", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, the read loop below would never see the end of the
    // output.
    close(pipeFds[1]);
    int lines = 0;
    char buffer[65536];
    ssize_t n;
    // The pipe is drained before waitpid, as ps would block on a full pipe and never exit.
    // Counting newlines works wherever a read happens to cut a line.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        lines += int(std::count(buffer, buffer + n, '\n'));
    close(pipeFds[0]);
    // Checked only after the pipe is closed, so a failed start leaves no descriptor open. Without
    // a child the loop above ends at once.
    if (spawned != 0)
        return -1;
    waitpid(pid, nullptr, 0);
    return lines;
}

// Sorts its own copy, so the caller's order stays. It needs at least one value: 15 values give
// values[7], 4 give the mean of values[1] and values[2].
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Takes the first "model name" line and keeps the trimmed text after its colon. Where cpuinfo has
// no such line, the fallback is returned.
QString cpuModel()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    cpuinfo.open(QIODevice::ReadOnly);
    for (const QByteArray &line : cpuinfo.readAll().split('\n'))
        if (line.startsWith("model name"))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    return QStringLiteral("unknown CPU");
}

} // namespace

int main(int argc, char *argv[])
{
    const int extra = argc > 1 ? std::atoi(argv[1]) : 2000;
    // At least one repetition, because median cannot take an empty list.
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;

    // Forked before Qt starts any threads.
    const std::vector<pid_t> sleepers = startSleepers(extra);
    waitUntilSleeping(sleepers);

    // Has to be set before QApplication is constructed, which is when the platform plug-in is
    // chosen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int exitCode = 0;
    {
        // The block destroys the form and then the application before the sleepers are ended.
        QApplication app(argc, argv);
        TForm1 form;
        // Word processors run by others on this machine would stop the clock
        // with a question; the benchmark leaves them out.
        form.setProcessFilter([](const ProcessRecord &record) {
            return !isWordProcessName(fileNamePart(record.exeName));
        });
        form.show();
        QCoreApplication::processEvents();

        auto rebuild = [&] {
            form.Button1Click();
            // Includes the list's relayout and repaint.
            QCoreApplication::processEvents();
        };
        // One untimed round first, so each timed rebuild replaces a list that is already full.
        rebuild();
        const int psLines = runPs();

        std::vector<double> rebuildMs, snapshotMs, psMs;
        QElapsedTimer clock;
        // The three measures take turns within each round, so a change in the machine's load falls
        // on all of them.
        for (int i = 0; i < repetitions; ++i) {
            clock.start();
            rebuild();
            rebuildMs.push_back(clock.nsecsElapsed() / 1e6);

            clock.start();
            const auto snapshot = takeProcessSnapshot();
            // Read while the snapshot still exists, so freeing it is not timed. Nanoseconds over
            // 1e6 are milliseconds: 12500000 gives 12.5.
            snapshotMs.push_back(clock.nsecsElapsed() / 1e6);

            clock.start();
            runPs();
            psMs.push_back(clock.nsecsElapsed() / 1e6);
        }

        const double rebuild50 = median(rebuildMs);
        const double snapshot50 = median(snapshotMs);
        const double ps50 = median(psMs);
        std::printf("machine:      %s, %d logical CPUs, %s %s, Qt %s\n", qPrintable(cpuModel()),
                    std::thread::hardware_concurrency() ? int(std::thread::hardware_concurrency()) : 0,
                    qPrintable(QSysInfo::kernelType()), qPrintable(QSysInfo::kernelVersion()), qVersion());
        std::printf("date:         %s\n", qPrintable(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)));
        std::printf("platform:     %s\n", qPrintable(QGuiApplication::platformName()));
        std::printf("processes:    %d extra sleepers; list rows %d, ps lines %d\n", int(sleepers.size()),
                    form.ListView1->topLevelItemCount(), psLines);
        std::printf("repetitions:  %d, medians below\n", repetitions);
        std::printf("rebuild:      %.2f ms (check button, list filled and repainted)\n", rebuild50);
        std::printf("snapshot:     %.2f ms (walk of /proc alone)\n", snapshot50);
        std::printf("ps:           %.2f ms (ps -e -o pid=,comm=, start to exit)\n", ps50);
        // Above 1 means slower than ps: 30 ms against 20 ms prints 1.50.
        std::printf("ratio:        rebuild / ps = %.2f, snapshot / ps = %.2f\n", rebuild50 / ps50,
                    snapshot50 / ps50);
        // Without a ps listing the comparison means nothing, so the run fails, though the figures
        // are still printed.
        if (psLines < 0)
            exitCode = 1;
    }
    endSleepers(sleepers);
    return exitCode;
}

/*
 * Starts real child processes from copies of one system binary, so that a test chooses the file
 * name the kernel reports. start makes the copy, launches it and keeps the QProcess; owns looks a
 * pid up among those kept, and the static helpers judge or end a single child. The destructor body
 * ends the children before the members, and with them the temporary folder, are destroyed.
 */
#include "ChildProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ChildProcesses::ChildProcesses() = default;

ChildProcesses::~ChildProcesses()
{
    for (const auto &process : processes)
        endAndReap(process.get());
}

QProcess *ChildProcesses::start(const QString &relativePath)
{
    const QString path = folder.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy never overwrites, so using the same relative path twice in one fixture aborts
    // the run.
    if (!QFile::copy(QStringLiteral("/bin/sleep"), path))
        qFatal("cannot copy sleep to %s", qPrintable(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    auto process = std::make_shared<QProcess>();
    process->setProgram(path);
    process->setArguments({QStringLiteral("600")});
    process->start();
    if (!process->waitForStarted())
        qFatal("cannot start %s", qPrintable(path));
    processes.append(process);
    return process.get();
}

bool ChildProcesses::owns(qint64 pid) const
{
    for (const auto &process : processes)
        if (process->processId() == pid)
            return true;
    return false;
}

bool ChildProcesses::isRunning(QProcess *process)
{
    if (process->state() != QProcess::Running)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process->processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The name may itself contain ')', so only the last one ends it: in "7 (a) b) Z 1" the state
    // letter follows two bytes later.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) != "Z";
}

bool ChildProcesses::waitUntilEnded(QProcess *process)
{
    // An event loop may have seen it end already; waiting then reports false.
    return process->state() == QProcess::NotRunning || process->waitForFinished(10000);
}

void ChildProcesses::endAndReap(QProcess *process)
{
    if (process->state() == QProcess::NotRunning)
        return;
    process->kill();
    process->waitForFinished(10000);
}

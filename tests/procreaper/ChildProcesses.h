#pragma once

#include <QList>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// Harmless stand-ins for other programs: copies of sleep under chosen names,
// each in its own folder. Whatever is still running is ended on destruction,
// so no test leaves processes behind.
class ChildProcesses
{
public:
    ChildProcesses();
    ~ChildProcesses();

    // relativePath is the copy's path below the fixture's folder, e.g.
    // "w1/WINWORD.EXE".
    QProcess *start(const QString &relativePath);

    bool owns(qint64 pid) const;
    // Running and not merely waiting to be reaped.
    static bool isRunning(QProcess *process);
    // Whether the child ends within a few seconds, or has ended already.
    static bool waitUntilEnded(QProcess *process);
    // Ends and reaps one child.
    static void endAndReap(QProcess *process);

private:
    QTemporaryDir folder;
    QList<std::shared_ptr<QProcess>> processes;
};

#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <sys/types.h>

// A folder laid out like /proc, holding only the entries a test writes.
class FakeProcRoot
{
public:
    QString path() const { return folder.path(); }

    // Writes PID/cmdline, PID/comm and PID/stat. Without a comm the process is
    // named as the kernel names it: the program's file name, cut to 15 bytes.
    void addProcess(pid_t pid, const QByteArray &commandLine, const QByteArray &comm = {},
                    quint64 startTime = 4242);
    void removeProcess(pid_t pid);
    // Writes a file below the root, making folders as needed.
    void write(const QString &relativePath, const QByteArray &contents = {});

private:
    QTemporaryDir folder;
};

/*
 * Builds a folder of small files that a reader of /proc can be pointed at. addProcess derives a
 * name if none is given and passes three files to write, which makes missing folders and aborts
 * the run on failure; removeProcess deletes the whole entry again.
 */
#include "FakeProcRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void FakeProcRoot::addProcess(pid_t pid, const QByteArray &commandLine, const QByteArray &givenComm,
                              quint64 startTime)
{
    QByteArray comm = givenComm;
    // Null means no name was given; an empty but non-null name is written as it is.
    if (comm.isNull()) {
        // The first argument ends at the first zero byte, so "/usr/bin/python3\0/opt/x" yields
        // "python3". Without a slash lastIndexOf gives -1, and the cut starts at 0.
        const QByteArray program(commandLine.constData(), qsizetype(qstrnlen(commandLine.constData(),
                                                                             size_t(commandLine.size()))));
        comm = program.mid(program.lastIndexOf('/') + 1).left(15);
    }
    const QString dir = QString::number(pid);
    write(dir + QStringLiteral("/cmdline"), commandLine);
    write(dir + QStringLiteral("/comm"), comm + '\n');
    // Fields 3 to 21, then the start time as field 22, then a few more.
    write(dir + QStringLiteral("/stat"),
          QByteArray::number(pid) + " (" + comm + ") S 1 1 1 0 -1 4194304 0 0 0 0 0 0 0 0 20 0 1 0 "
              + QByteArray::number(startTime) + " 1000 100 18446744073709551615\n");
}

void FakeProcRoot::removeProcess(pid_t pid)
{
    QDir(folder.filePath(QString::number(pid))).removeRecursively();
}

void FakeProcRoot::write(const QString &relativePath, const QByteArray &contents)
{
    const QString path = folder.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
}

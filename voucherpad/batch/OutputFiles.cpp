/*
 * Builds the name of a row's file and carries the file from a staging folder to its final place. A
 * caller names the file with outputFileName, has it written to temporaryPathFor(target), then
 * passes both paths to commitFile, which syncs and renames. The process number in the staging
 * folder's name links the rest: stagingFolderFor puts it there, and removeLeftoverStaging reads it
 * back to tell an ended run's folder from a live one. Nothing here creates the staging folder, so
 * it must exist before a file is written into it.
 */
#include "OutputFiles.h"
#include "DocumentPart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace voucherpad {

namespace {

const QString TemplateBase = QStringLiteral("帳票入力の例");
const QString StagingMark = QStringLiteral(".voucherpad-batch-");

// What a file name may not hold on this system or on the file systems a user
// copies the files to.
QString safeForFileName(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c == QChar(0x7F) || QStringLiteral("/\\:*?\"<>|").contains(c))
            continue;
        out += c;
    }
    out = out.trimmed();
    // Without its leading dots a name can be neither a hidden file nor "." or "..".
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    // File systems allow 255 bytes; a long name leaves room for the rest.
    while (out.toUtf8().size() > 120)
        out.chop(1);
    return out;
}

bool fsyncPath(const QString &path, int flags)
{
    // A read-only descriptor is enough for fsync, and a folder can be opened no other way.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Whether `pid` is a live process of this program: one that has ended (a
// zombie nobody reaps, or its number taken by another program) is not.
bool isRunningWorker(pid_t pid)
{
    // A number too large for an int arrives as 0 from toInt and so counts as ended.
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    // The name stands in parentheses and may hold some itself, so the last one closes it. In "812
    // (voucherpad-batc) S 1" the state letter is two characters further on.
    const qsizetype close = s.lastIndexOf(')');
    const qsizetype open = s.indexOf('(');
    if (open < 0 || close < 0 || s.mid(close + 2, 1) == "Z")
        return false;
    // The kernel keeps the first 15 bytes of a program's name.
    return QByteArray("voucherpad-batch").startsWith(s.mid(open + 1, close - open - 1));
}

} // namespace

std::optional<OutputFormat> outputFormatNamed(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("doc"))
        return OutputFormat::Doc;
    if (n == QLatin1String("docx"))
        return OutputFormat::Docx;
    if (n == QLatin1String("pdf"))
        return OutputFormat::Pdf;
    return std::nullopt;
}

QString extensionOf(OutputFormat f)
{
    switch (f) {
    case OutputFormat::Doc: return QStringLiteral("doc");
    case OutputFormat::Docx: return QStringLiteral("docx");
    case OutputFormat::Pdf: return QStringLiteral("pdf");
    }
    return {};
}

QString outputFileName(const QString &pattern, const QDate &day, int row, int rowCount, int line,
    const TransferValues &values, OutputFormat format)
{
    // At least three digits, so that names sort in row order: row 7 is "007" of 42 rows and "0007"
    // of 1200.
    const int width = std::max(3, int(QString::number(rowCount).size()));
    QString name = pattern;
    name.replace(QStringLiteral("{dated}"), wordhost::DocumentPart::DatedSaveName(TemplateBase, day));
    name.replace(QStringLiteral("{row}"), QStringLiteral("%1").arg(row, width, 10, QLatin1Char('0')));
    name.replace(QStringLiteral("{line}"), QString::number(line));
    // Replaced last, so that a subscriber's text that happens to contain "{row}" stays as it is.
    name.replace(QStringLiteral("{subscriber}"), values[indexOf(Field::Subscriber)]);
    // Cleaned after the replacements, so a slash from the pattern or a subscriber cannot lead into
    // another folder. The length is cut before the extension is added, which therefore survives.
    name = safeForFileName(name);
    // No subscriber leaves a separator at the end.
    while (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    return name + QLatin1Char('.') + extensionOf(format);
}

QString stagingFolderFor(const QString &outFolder)
{
    return QDir(outFolder).absoluteFilePath(StagingMark + QString::number(::getpid()));
}

QString temporaryPathFor(const QString &target)
{
    const QFileInfo info(target);
    // The same file system as the target, which a rename needs: /out/a.pdf in process 812 is
    // written as /out/.voucherpad-batch-812/a.pdf.
    return stagingFolderFor(info.absolutePath()) + QLatin1Char('/') + info.fileName();
}

void clearStaging(const QString &outFolder, bool remove)
{
    QDir staging(stagingFolderFor(outFolder));
    if (!staging.exists())
        return;
    if (remove) {
        staging.removeRecursively();
        return;
    }
    // The folder itself stays for the next file. Hidden is needed to list names that begin with a
    // dot.
    for (const QString &name : staging.entryList(QDir::Files | QDir::Hidden | QDir::System))
        staging.remove(name);
}

int removeLeftoverStaging(const QString &outFolder)
{
    int removed = 0;
    static const QRegularExpression pattern(QStringLiteral("^\\.voucherpad-batch-(\\d+)$"));
    const QDir dir(outFolder);
    // The wildcard only narrows the list; the expression then insists on digits alone after the
    // mark, so a folder such as .voucherpad-batch-old is left alone.
    for (const QString &name : dir.entryList({StagingMark + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden)) {
        const auto m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        // A run still going keeps its own.
        if (isRunningWorker(m.captured(1).toInt()))
            continue;
        removed += QDir(dir.filePath(name)).removeRecursively() ? 1 : 0;
    }
    return removed;
}

QString commitFile(const QString &temporary, const QString &target, bool replace)
{
    if (!fsyncPath(temporary, O_RDONLY))
        return QStringLiteral("書いたファイルをディスクに移せません：%1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(target);
    // The kernel checks for an existing target within the rename itself, so no file can appear
    // between a check and the move.
    const int flags = replace ? 0 : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags) != 0) {
        // Kept at once, because removing the temporary file may change errno.
        const int error = errno;
        QFile::remove(temporary);
        if (error == EEXIST)
            return QStringLiteral("同じ名前のファイルがあります（上書きするには --force）．");
        return QStringLiteral("ファイルを置けません：%1").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
    // The rename has already taken place, so the result of this sync does not change the answer.
    fsyncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
    return {};
}

} // namespace voucherpad

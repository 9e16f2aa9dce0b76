/*
 * Tells who holds a document by comparing the lock file beside it with the engines found running
 * under /proc. holderOf does the work: it reads and parses the lock, then checks the host, the
 * caller's own profile and the running engines' profiles, in that order. heldByLiveOwner and
 * removeIfStale only act on its verdict. Nothing is cached, so an answer describes the moment of
 * the call.
 */
#include "engine/process/LockFile.h"
#include "engine/process/SpareEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

namespace engine::LockFile {

QString pathFor(const QString &documentPath)
{
    const QFileInfo fi(documentPath);
    return fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName() + QLatin1Char('#');
}

QString documentKey(const QString &documentPath)
{
    const QFileInfo f(documentPath);
    const QString canonical = f.canonicalFilePath();
    return canonical.isEmpty() ? f.absoluteFilePath() : canonical;
}

Info parse(const QByteArray &content)
{
    // Comma-separated fields ending in ';', with '\' escaping ',', ';' and '\'.
    QStringList fields;
    // Bytes are gathered first and decoded per field, so a multibyte UTF-8 character is never
    // split.
    QByteArray cur;
    bool ended = false;
    for (int i = 0; i < content.size() && !ended; ++i) {
        const char c = content[i];
        // "a\,b,c;" gives the fields "a,b" and "c"; a backslash as the very last byte is kept as
        // it is.
        if (c == '\\' && i + 1 < content.size()) {
            cur += content[++i];
        } else if (c == ',') {
            fields << QString::fromUtf8(cur);
            cur.clear();
        } else if (c == ';') {
            fields << QString::fromUtf8(cur);
            ended = true;
        } else {
            cur += c;
        }
    }
    Info info;
    // Content without its ';', such as a half-written file, stays invalid; fields beyond the fifth
    // are ignored.
    if (!ended || fields.size() < 5)
        return info;
    info.valid = true;
    info.user = fields[0];
    info.sysUser = fields[1];
    info.host = fields[2];
    info.editTime = fields[3];
    info.profileUrl = fields[4];
    return info;
}

Info read(const QString &documentPath)
{
    QFile f(pathFor(documentPath));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parse(f.read(4096));
}

QStringList runningEngineProfiles(const QString &procRoot)
{
    QStringList out;
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile f(proc.filePath(entry) + QStringLiteral("/cmdline"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = f.readAll().split('\0');
        // A process with an empty command line yields one empty argument and drops out here.
        if (args.isEmpty() || !args[0].endsWith("soffice.bin"))
            continue;
        QString profile;
        for (const QByteArray &a : args)
            if (a.startsWith("-env:UserInstallation="))
                profile = QString::fromUtf8(a.mid(int(qstrlen("-env:UserInstallation="))));
        out << profile;
    }
    return out;
}

namespace {
QString normalised(const QString &url)
{
    QString u = QUrl(url).toString(QUrl::FullyEncoded);
    while (u.endsWith(QLatin1Char('/')))
        u.chop(1);
    return u;
}

QString defaultProfileUrl()
{
    return normalised(QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/.config/libreoffice/4")).toString());
}
} // namespace

Holder holderOf(const QString &documentPath, const QString &ownProfileDir)
{
    if (!QFileInfo::exists(pathFor(documentPath)))
        return Holder::None;
    const Info info = read(documentPath);
    // An unreadable lock counts as None, so removeIfStale leaves it in place.
    if (!info.valid)
        return Holder::None;
    // Checked before any profile: the same URL on another host means another folder.
    if (info.host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return Holder::Live;
    const QString owner = normalised(info.profileUrl);
    if (!ownProfileDir.isEmpty() && owner == normalised(QUrl::fromLocalFile(ownProfileDir).toString()))
        return Holder::Own;
    for (const QString &p : runningEngineProfiles()) {
        const QString running = p.isEmpty() ? defaultProfileUrl() : normalised(p);
        if (running != owner)
            continue;
        // A marker file in the holder's profile folder tells a spare engine from one in real use.
        const QString folder = QUrl(owner).toLocalFile();
        return !folder.isEmpty() && QFileInfo::exists(folder + QLatin1Char('/') + SpareEngine::markerName())
            ? Holder::Spare
            : Holder::Live;
    }
    return Holder::Stale;
}

bool heldByLiveOwner(const QString &documentPath, const QString &ownProfileDir)
{
    return holderOf(documentPath, ownProfileDir) == Holder::Live;
}

void removeIfStale(const QString &documentPath)
{
    // No own profile is passed, so a lock of our own running engine comes out as Live, or as Spare
    // if marked, but not as Own.
    const Holder h = holderOf(documentPath);
    if (h == Holder::Stale || h == Holder::Spare)
        QFile::remove(pathFor(documentPath));
}

} // namespace engine::LockFile

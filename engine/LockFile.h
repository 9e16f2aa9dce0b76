#pragma once
#include <QString>
#include <QStringList>

namespace engine {

// The engine's lock file beside an open document (".~lock.NAME#"): who holds the
// document open. The file carries no process id, only the holder's host and
// profile, so a holder counts as live when an engine process on this host runs on
// that profile (or when the lock comes from another host, which we cannot check).
namespace LockFile {

struct Info {
    bool valid = false;
    QString user;
    QString sysUser;
    QString host;
    QString editTime;
    QString profileUrl;
};

QString pathFor(const QString &documentPath);
Info parse(const QByteArray &content);
Info read(const QString &documentPath);
// True when a live engine other than ours holds the document.
bool heldByLiveOwner(const QString &documentPath);
// Removes a lock file whose holder no longer runs.
void removeIfStale(const QString &documentPath);
// The profile URLs of the engine processes running on this host; an empty entry
// stands for an engine on the user's default profile.
QStringList runningEngineProfiles(const QString &procRoot = QStringLiteral("/proc"));

} // namespace LockFile
} // namespace engine

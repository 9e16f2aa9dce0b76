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
// The document as engines of ours are told apart by it: its canonical path,
// or its absolute one while it does not exist.
QString documentKey(const QString &documentPath);
Info parse(const QByteArray &content);
Info read(const QString &documentPath);
enum class Holder {
    None,  // no lock file, or one that cannot be read
    Stale, // its engine no longer runs
    Spare, // a program's spare engine, which holds a document only in readiness
    Own,   // the engine on the profile folder given
    Live,  // another engine that runs, or one on another host
};
// Who holds the document; ownProfileDir names our own engine's profile folder.
Holder holderOf(const QString &documentPath, const QString &ownProfileDir = {});
// True when a live engine other than ours holds the document. A spare engine's
// lock does not count: the spare gives the document up (see removeIfStale).
bool heldByLiveOwner(const QString &documentPath, const QString &ownProfileDir = {});
// Removes a lock file whose holder no longer runs or is a spare engine.
void removeIfStale(const QString &documentPath);
// The profile URLs of the engine processes running on this host; an empty entry
// stands for an engine on the user's default profile.
QStringList runningEngineProfiles(const QString &procRoot = QStringLiteral("/proc"));

} // namespace LockFile
} // namespace engine

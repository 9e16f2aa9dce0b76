#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <sys/types.h>

namespace testsupport {

// Engine processes started by the program `owner` (by default this one), told
// apart by their private profile folders; other programs' engines are not counted,
// nor the spare engine waiting to be taken unless `spares` is set.
QList<pid_t> enginePids(pid_t owner = 0, bool spares = false);
// Engine processes of any of our programs run by the user `uid`, the spares
// included unless `spares` is false.
QList<pid_t> enginePidsOfUser(uid_t uid, bool spares = true);
// Engine profile folders of `owner` still on disk, the spare's not counted.
int engineProfileCount(pid_t owner = 0);
bool processAlive(pid_t pid);
// Runs the event loop until pred holds or ms have passed.
bool waitUntil(const std::function<bool()> &pred, int ms);
QString testData(const QString &name);
// A writable copy of the test document `fixture` at `to`, replacing what was
// there; empty when it cannot be made.
QString copyFixture(const QString &fixture, const QString &to);
QString binDir();

} // namespace testsupport

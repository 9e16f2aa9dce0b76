#pragma once
#include <QStringList>
#include <memory>

namespace engine::uno {

class UnoSession;

// Engines that are being ended while the program goes on: the form that closed
// them is gone, or already loading into another engine. Each quits on a thread of
// its own within its bound (killed past it); then the lock files of its documents
// and its profile folder go with it. Whatever is still ending when the program
// ends is killed and cleaned up before the program exits.
namespace BackgroundEnds {

void add(std::shared_ptr<UnoSession> session, const QStringList &documents, int boundMs);
// Kills every engine still ending and waits until each is cleaned up.
void finishAll();
// The same for the engines still ending that hold `document`.
void release(const QString &document);

} // namespace BackgroundEnds
} // namespace engine::uno

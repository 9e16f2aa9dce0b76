/*
 * Keeps the Qt event loop turning while a benchmark waits, for a fixed time or until a condition
 * holds.
 */
#include "Pacing.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace benchsupport {

void pause(int ms)
{
    QDeadlineTimer d(ms);
    while (!d.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

bool waitFor(const std::function<bool()> &pred, int ms)
{
    QDeadlineTimer d(ms);
    // Asked before the deadline, so pred gets one check even with ms 0.
    while (!pred()) {
        if (d.hasExpired())
            return false;
        pause(20);
    }
    return true;
}

} // namespace benchsupport

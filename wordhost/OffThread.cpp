#include "OffThread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <exception>
#include <thread>

namespace wordhost {

void RunOffThread(const std::function<void()> &work)
{
    QEventLoop loop;
    std::exception_ptr error;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

namespace {
// The toolkit sets the user's input aside and hands it on only when the event
// loop is next woken. An event loop that is left wakes it; a bare pass through
// the events does not, and nothing else may come: a click made meanwhile would
// lie unhandled until the pointer moved again.
void handOnHeldInput()
{
    if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance())
        d->wakeUp();
}
} // namespace

bool WaitWithoutUserInput(const std::function<bool()> &done, const QDeadlineTimer &deadline)
{
    bool result = true;
    while (!done()) {
        if (deadline.hasExpired()) {
            result = false;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    handOnHeldInput();
    return result;
}

void ProcessEventsWithoutUserInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    handOnHeldInput();
}

} // namespace wordhost

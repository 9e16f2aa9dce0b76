// A program that starts one engine and holds it until it is killed: stands for
// any of our programs in the tests of what a killed program leaves behind. It
// tells its engine's pid and profile folder once the engine listens on its pipe.
#include "engine/process/EngineProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    engine::EngineProcess engine;
    engine.start(true);
    // Our programs note the engine's pipes once it accepts connections; they
    // are sockets in the shared temporary folder.
    const QStringList own{QStringLiteral("OSL_PIPE_*_") + engine.pipeName()};
    for (QDeadlineTimer deadline(60000); QDir(QStringLiteral("/tmp")).entryList(own, QDir::System).isEmpty();) {
        if (deadline.hasExpired())
            return 1;
        QThread::msleep(50);
    }
    engine.noteSockets();
    std::printf("%d %s\n", int(engine.pid()), qPrintable(engine.profileDir()));
    std::fflush(stdout);
    return app.exec();
}

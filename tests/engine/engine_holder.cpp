// A program that starts one engine and holds it until it is killed: stands for
// any of our programs in the tests of what a killed program leaves behind.
#include "engine/process/EngineProcess.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    engine::EngineProcess engine;
    engine.start(true);
    std::printf("%d %s\n", int(engine.pid()), qPrintable(engine.profileDir()));
    std::fflush(stdout);
    return app.exec();
}

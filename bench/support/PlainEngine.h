#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace benchsupport {

// The peer of every open and close measure: the engine as a user starts it on
// a file, with nothing of ours in between, on a fresh copy of the prepared
// profile (so that it does no first-start work) and the same window system
// plug-in our engines use.
struct PlainEngineStart {
    std::unique_ptr<QTemporaryDir> profile; // removed with the start
    QStringList arguments;                  // for the engine's binary
    QProcessEnvironment environment;
};
PlainEngineStart plainEngineStart(const QString &file, const QString &preparedProfile);

// The title of the engine's window on the file.
QString plainEngineTitle(const QString &file);

} // namespace benchsupport

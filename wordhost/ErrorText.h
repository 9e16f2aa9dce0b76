#pragma once
#include <QString>
#include <exception>

namespace wordhost {

// The engine's text as a user may read it: without the engine's source lines
// ("at ./dir/file.cxx:12") and with a file's address reduced to the file's name.
QString PlainText(const QString &engineText);
// The text of an error: the engine's message, or the error's own.
QString MessageOf(const std::exception &e);

} // namespace wordhost

#pragma once
#include <QString>

namespace testsupport {

// Gives this process a desktop documents folder of its own below `root`
// ("書類"), named in the desktop's folder list the way xdg-user-dirs writes it,
// and returns its path.
QString useDocumentsFolder(const QString &root);

} // namespace testsupport

#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Gives this process a desktop documents folder of its own below `root`
// ("書類"), named in the desktop's folder list the way xdg-user-dirs writes it,
// and returns its path.
QString useDocumentsFolder(const QString &root);

// Gives this process, and the engines it starts meanwhile, a temporary folder
// of its own (TMPDIR) for as long as it lives; then the folder goes.
class OwnTempFolder {
public:
    OwnTempFolder();
    ~OwnTempFolder();
    OwnTempFolder(const OwnTempFolder &) = delete;
    OwnTempFolder &operator=(const OwnTempFolder &) = delete;
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
};

} // namespace testsupport

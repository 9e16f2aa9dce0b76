/*
 * Points the process environment at folders made for a test, so it must run before the code that
 * reads those variables.
 */
#include "UserFolders.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString useDocumentsFolder(const QString &root)
{
    const QString documents = root + QStringLiteral("/書類");
    const QString config = root + QStringLiteral("/config");
    QDir().mkpath(documents);
    QDir().mkpath(config);
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    return documents;
}

// m_dir is declared before m_before, so its folder is created while the earlier TMPDIR still
// holds.
OwnTempFolder::OwnTempFolder() : m_before(qgetenv("TMPDIR"))
{
    if (m_dir.isValid())
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
}

OwnTempFolder::~OwnTempFolder()
{
    // Runs before m_dir's destructor removes the folder.
    qputenv("TMPDIR", m_before);
}

} // namespace testsupport

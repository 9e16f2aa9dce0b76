#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Documents that try the engine: broken, disguised, encrypted, or reaching out
// to the network. Each writer makes one file (or folder) at path.
namespace hostile {

// A zip archive of the entries given (name, content), stored uncompressed.
QByteArray zipArchive(const QList<QPair<QString, QByteArray>> &entries);

// A minimal word-processing archive whose main part is documentXml.
void writeDocx(const QString &path, const QByteArray &documentXml, const QByteArray &documentRels = {});
// Its main part uses an entity the XML never declares.
void writeUndefinedEntityDocx(const QString &path);
// Its main part declares external entities at the addresses given and uses them.
void writeExternalEntityDocx(const QString &path, const QStringList &urls);
// A picture linked (not embedded) from url.
void writeRemoteImageDocx(const QString &path, const QString &url);
// A zip archive holding one text file: no word-processing archive.
void writePlainZip(const QString &path);
// The first `length` bytes of the file at source.
void writeTruncated(const QString &source, const QString &path, qint64 length);
// A picture in PNG format, whatever the name says.
void writePng(const QString &path);
void writeEmpty(const QString &path);

} // namespace hostile

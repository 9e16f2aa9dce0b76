/*
 * Builds test documents byte by byte, so that they can hold content an ordinary word processor
 * would not write. The document writers compose XML from body and paragraph, writeDocx adds the
 * fixed package parts, zipArchive packs them in memory and writeFile puts the result on disk. The
 * other writers make a plain archive, a cut-off copy, a picture or an empty file. Files that
 * cannot be read or written raise a runtime_error, so a test does not go on with a missing
 * fixture.
 */
#include "HostileFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <stdexcept>
#include <zlib.h>

namespace hostile {

namespace {
// Low byte first, as the zip format wants: 0x0800 becomes 00 08.
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff)).append(char(v >> 8));
}
// Low half first, so 0x04034b50 comes out as 50 4b 03 04, the "PK" that opens a zip entry.
void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xffff));
    put16(b, quint16(v >> 16));
}

// Replaces an existing file; a short write counts as a failure just like a failed open.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Gives the main part its type by name; the defaults cover the other parts by their extension.
const QByteArray ContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";
// Leads a reader from the package to the main part; the target must stay the name writeDocx stores
// that part under.
const QByteArray PackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";
// Declared once on the root element for all writers; a new prefix in a fragment needs its
// declaration here, or the XML is no longer well formed.
const QByteArray Namespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

// XML allows a doctype only between the declaration and the root element, which is why it is
// passed separately from the paragraphs.
QByteArray body(const QByteArray &paragraphs, const QByteArray &doctype = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" + doctype + "<w:document " + Namespaces
        + "><w:body>" + paragraphs + "</w:body></w:document>";
}

// The text goes in unescaped on purpose: an entity reference such as &ext0; must reach the parser
// as a reference. Plain text with & or < has to be escaped by the caller.
QByteArray paragraph(const QByteArray &text)
{
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}
} // namespace

// Entries go to out while their directory records gather in central, which is appended at the end.
// For the one entry of writePlainZip, a 10-byte name and 15 bytes of data, that is 30 + 10 + 15 =
// 55 bytes of entry, 46 + 10 = 56 of directory and 22 of end record, 133 in all. Sizes and offsets
// are 32-bit and the entry count 16-bit, so larger archives do not fit.
QByteArray zipArchive(const QList<QPair<QString, QByteArray>> &entries)
{
    QByteArray out, central;
    for (const auto &[name, data] : entries) {
        const QByteArray n = name.toUtf8();
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
        // Taken before the local header is written, since the directory record must point at the
        // header's first byte.
        const quint32 offset = quint32(out.size());
        // Local header: stored, no data descriptor, names in UTF-8.
        put32(out, 0x04034b50); put16(out, 20); put16(out, 0x0800); put16(out, 0); put16(out, 0); put16(out, 0x21);
        // The packed and the unpacked size are the same because the data is stored uncompressed.
        put32(out, crc); put32(out, quint32(data.size())); put32(out, quint32(data.size()));
        put16(out, quint16(n.size())); put16(out, 0);
        out += n + data;
        // Repeats the flags, date, checksum and sizes of the local header; a change to one must be
        // made in the other. The date is a constant, so equal entries give equal bytes.
        put32(central, 0x02014b50); put16(central, 20); put16(central, 20); put16(central, 0x0800); put16(central, 0);
        put16(central, 0); put16(central, 0x21); put32(central, crc); put32(central, quint32(data.size()));
        put32(central, quint32(data.size())); put16(central, quint16(n.size())); put16(central, 0); put16(central, 0);
        put16(central, 0); put16(central, 0); put32(central, 0); put32(central, offset);
        central += n;
    }
    // The directory starts where the entries end, so this has to be read before central is
    // appended.
    const quint32 start = quint32(out.size());
    out += central;
    // The entry count is written twice, for this disk and for the whole archive, which are the
    // same in a single-part archive.
    put32(out, 0x06054b50); put16(out, 0); put16(out, 0); put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size())); put32(out, quint32(central.size())); put32(out, start); put16(out, 0);
    return out;
}

void writeDocx(const QString &path, const QByteArray &documentXml, const QByteArray &documentRels)
{
    QList<QPair<QString, QByteArray>> parts{{QStringLiteral("[Content_Types].xml"), ContentTypes},
                                            {QStringLiteral("_rels/.rels"), PackageRels},
                                            {QStringLiteral("word/document.xml"), documentXml}};
    // Without relationships the part is left out altogether instead of being stored empty.
    if (!documentRels.isEmpty())
        parts.append({QStringLiteral("word/_rels/document.xml.rels"), documentRels});
    writeFile(path, zipArchive(parts));
}

void writeUndefinedEntityDocx(const QString &path)
{
    // With no doctype there is nowhere the entity could be declared, while the words around it
    // show how much of the text survived.
    writeDocx(path, body(paragraph("before &undefinedentity; after")));
}

// Two addresses declare ext0 and ext1 and add a paragraph for each, so that every entity is used
// as well as declared. An address goes between double quotes as it is and must not contain one.
void writeExternalEntityDocx(const QString &path, const QStringList &urls)
{
    QByteArray decl = "<!DOCTYPE w:document [";
    QByteArray uses;
    for (int i = 0; i < urls.size(); ++i) {
        decl += "<!ENTITY ext" + QByteArray::number(i) + " SYSTEM \"" + urls[i].toUtf8() + "\">";
        uses += paragraph("&ext" + QByteArray::number(i) + ";");
    }
    decl += "]>\n";
    writeDocx(path, body(paragraph("external entities:") + uses, decl));
}

void writeRemoteImageDocx(const QString &path, const QString &url)
{
    const QByteArray drawing =
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"1800000\" cy=\"1800000\"/><wp:docPr id=\"1\" name=\"remote\"/>"
        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"1\" name=\"remote.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
        "<pic:blipFill><a:blip r:link=\"rIdImg\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
        "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1800000\" cy=\"1800000\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
        "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
    // The id must equal the r:link value in the drawing, and the external target mode marks the
    // address as lying outside the package. The address is not escaped, so an & in it must already
    // be written as &amp;.
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdImg\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
        "Target=\"" + url.toUtf8() + "\" TargetMode=\"External\"/></Relationships>";
    writeDocx(path, body(paragraph("a linked picture:") + drawing), rels);
}

void writePlainZip(const QString &path)
{
    writeFile(path, zipArchive({{QStringLiteral("readme.txt"), QByteArray("not a document\n")}}));
}

void writeTruncated(const QString &source, const QString &path, qint64 length)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + source.toStdString());
    // A length beyond the end of the source simply gives a full copy.
    writeFile(path, in.read(length));
}

void writePng(const QString &path)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The format is named outright because QImage would otherwise go by the file's extension,
    // which may be that of a document.
    if (!image.save(path, "PNG"))
        throw std::runtime_error("cannot write " + path.toStdString());
}

void writeEmpty(const QString &path)
{
    writeFile(path, {});
}

} // namespace hostile

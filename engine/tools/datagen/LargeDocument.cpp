/*
 * Generates a long Word document as test data and measures what the engine makes of it. Headings,
 * repeated sentences, tables and embedded pictures are put together as one flat OpenDocument XML
 * string, which goes to a temporary file. The engine loads that file and stores it at the
 * requested path, then loads the stored result afresh. The page, table and picture counts returned
 * come from that second load, so they describe the .docx and not the XML. Too few pages, or no
 * table or picture at all, ends in an EngineError.
 */
#include "LargeDocument.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace datagen {

using namespace css;
using engine::EngineError;
using engine::uno::guarded;
using engine::uno::UNO_QUERY;
using engine::uno::UNO_QUERY_THROW;

namespace {

// About one A4 page of text per chapter-part; a chapter is three of them.
constexpr int kPagesPerChapter = 3;
// flatXml places the table and the picture by fractions of this number: after the paragraphs with
// index 10 and 20.
constexpr int kParagraphsPerChapter = 30;
// Includes the heading row, so 11 rows hold data.
constexpr int kTableRows = 12;
constexpr int kTableColumns = 4;

const QString kSentence = QStringLiteral(
    "本章では、各部署から提出された報告をもとに、当期の業務の進み具合と今後の課題を整理する。"
    "数値は月末時点のものであり、前期と比べて大きく変わった項目には注記を付けた。");

// Makes text fit for XML content: the entities written for the characters &, <, > and the double
// quote are all predefined in XML, so the parser needs no HTML definitions.
QString escaped(const QString &s)
{
    return s.toHtmlEscaped();
}

// A small picture with a gradient of its own per index, as a 24-bit BMP: the
// generator needs no image library, and every picture is a different file.
QByteArray bmpPicture(int index)
{
    // BMP rows must fill whole groups of four bytes. 240 * 3 = 720 does so without padding; a
    // width such as 241 would need padding bytes after each row and a larger rowBytes.
    constexpr int W = 240, H = 160;
    constexpr int rowBytes = W * 3; // a multiple of 4 already
    QByteArray bmp;
    // Appends the low bytes of v, least significant first, as BMP wants them whatever the host's
    // byte order: le(54, 4) gives 36 00 00 00 in hex.
    auto le = [&bmp](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    bmp.append("BM");
    // File size: 14 bytes of file header, 40 of info header and 720 * 160 = 115200 of pixels,
    // 115254 in all.
    le(54 + rowBytes * H, 4);
    le(0, 4);
    // Offset of the first pixel. It has to change along with the headers if a field or palette is
    // ever added.
    le(54, 4);
    le(40, 4);
    le(W, 4);
    // A positive height means the rows are stored bottom-up, so y = 0 in the loop below is the
    // lowest row of the picture.
    le(H, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(rowBytes * H, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The three bytes of a pixel are blue, green and red, in that order. The index shifts
            // each channel by a different step, and the mask wraps it at 256: pixel (0, 0) of
            // picture 1 is 37, 11, 53.
            bmp.append(char((x + index * 37) & 0xFF));
            bmp.append(char((y * 2 + index * 11) & 0xFF));
            bmp.append(char(((x ^ y) + index * 53) & 0xFF));
        }
    return bmp;
}

// Builds one table as XML. The chapter number is part of the table's name, which keeps names
// distinct within the document.
QString tableXml(int chapter)
{
    // The declared column count and the cells written per row below both come from kTableColumns
    // and have to agree.
    QString t = QStringLiteral("<table:table table:name=\"表%1\"><table:table-column table:number-columns-repeated=\"%2\"/>")
                    .arg(chapter)
                    .arg(kTableColumns);
    for (int r = 0; r < kTableRows; ++r) {
        t += QStringLiteral("<table:table-row>");
        for (int c = 0; c < kTableColumns; ++c) {
            // Row 0 holds the headings. The figures below are computed, not random, so each run
            // gives the same text: chapter 1, row 2, column index 3 gives (7 + 26 + 3) % 97 = 36.
            const QString cell = r == 0 ? QStringLiteral("項目%1").arg(c + 1)
                                        : QStringLiteral("%1-%2：%3件").arg(chapter).arg(r).arg((chapter * 7 + r * 13 + c) % 97);
            t += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
                     .arg(escaped(cell));
        }
        t += QStringLiteral("</table:table-row>");
    }
    return t + QStringLiteral("</table:table>");
}

// Embeds the picture as base64 inside the XML, so the flat file refers to no other file. Anchored
// as a character in a paragraph of its own, it moves with the text; 6 by 4 cm keeps the 3:2 ratio
// of the 240 by 160 bitmap.
QString pictureXml(int index)
{
    return QStringLiteral("<text:p><draw:frame draw:name=\"図%1\" text:anchor-type=\"as-char\" svg:width=\"6cm\" svg:height=\"4cm\">"
                          "<draw:image><office:binary-data>%2</office:binary-data></draw:image></draw:frame></text:p>")
        .arg(index)
        .arg(QString::fromLatin1(bmpPicture(index).toBase64()));
}

// The whole document as the engine's flat XML format: one load turns it into
// a document, where building it call by call would take minutes.
QByteArray flatXml(int chapters)
{
    QString body;
    for (int ch = 1; ch <= chapters; ++ch) {
        body += QStringLiteral("<text:h text:outline-level=\"1\">第%1章　業務報告</text:h>").arg(ch);
        for (int p = 0; p < kParagraphsPerChapter; ++p) {
            // The chained arg calls scan the text inserted before them again, so the sentence must
            // not contain a percent sign followed by a digit.
            body += QStringLiteral("<text:p>%1（%2.%3）%4</text:p>").arg(escaped(kSentence)).arg(ch).arg(p + 1).arg(escaped(kSentence));
            // Chapter 1 gets both a table and a picture, so even a document of a single chapter
            // has what checkLargeDocument asks for. Even chapters go without a picture: 334
            // chapters hold 334 tables and 167 pictures.
            if (p == kParagraphsPerChapter / 3)
                body += tableXml(ch);
            if (p == kParagraphsPerChapter * 2 / 3 && ch % 2 == 1)
                body += pictureXml(ch);
        }
    }
    // Each namespace prefix used in the fragments above has to be declared on this root element,
    // or the XML does not parse.
    const QString doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
        " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
        " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
        "<office:body><office:text>%1</office:text></office:body></office:document>")
                              .arg(body);
    // The bytes must match the encoding named in the XML declaration.
    return doc.toUtf8();
}

// An empty reference counts as zero, so a collection without index access shows up as a missing
// table or picture in the check's message.
int countOf(const Reference<container::XIndexAccess> &a)
{
    return a.is() ? a->getCount() : 0;
}

// Measures the loaded document through its view: the page number comes from the layout, so the
// document needs a controller, and a missing one makes the query throw.
LargeDocumentShape shapeOf(const OpenDoc &doc)
{
    return guarded([&] {
        LargeDocumentShape shape;
        Reference<frame::XModel> model(doc.component(), UNO_QUERY_THROW);
        Reference<text::XTextViewCursorSupplier> views(model->getCurrentController(), UNO_QUERY_THROW);
        Reference<text::XPageCursor> pages(views->getViewCursor(), UNO_QUERY_THROW);
        // getPage tells the page the cursor stands on, which is the page count only after this
        // jump.
        pages->jumpToLastPage();
        shape.pages = pages->getPage();
        Reference<text::XTextTablesSupplier> tables(model, UNO_QUERY_THROW);
        shape.tables = countOf(Reference<container::XIndexAccess>(tables->getTextTables(), UNO_QUERY));
        Reference<text::XTextGraphicObjectsSupplier> pictures(model, UNO_QUERY_THROW);
        shape.pictures = countOf(Reference<container::XIndexAccess>(pictures->getGraphicObjects(), UNO_QUERY));
        return shape;
    });
}

} // namespace

// Works in three steps: XML to a temporary file, that file through the engine to path, and path
// through checkLargeDocument. The file at path is already written when the check throws, so a
// caller must not take its existence for success.
LargeDocumentShape writeLargeDocument(UnoSession &session, const QString &path, int pages)
{
    QTemporaryDir work;
    const QString flat = work.filePath(QStringLiteral("large.fodt"));
    QFile f(flat);
    // Rounds up to whole chapters: 1000 pages give 1002 / 3 = 334, and 1 page gives 1.
    if (!work.isValid() || !f.open(QIODevice::WriteOnly) || f.write(flatXml((pages + kPagesPerChapter - 1) / kPagesPerChapter)) < 0)
        throw EngineError(QStringLiteral("%1 を書けません").arg(flat));
    // Flushes what QFile still buffers, so that the engine reads the complete XML.
    f.close();
    {
        // The inner scope ends this document's handle before the stored file is loaded for the
        // check.
        OpenDoc doc = loadDocument(session, flat);
        if (doc.isNull())
            throw EngineError(QStringLiteral("%1 を読み込めません").arg(flat));
        storeCopy(doc, path, QStringLiteral("MS Word 2007 XML"));
    }
    // Layout decides the real length, so a tenth less is accepted: for 1000 pages asked, 900 are
    // enough. The division rounds down, 5 pages giving a minimum of 4.
    return checkLargeDocument(session, path, pages * 9 / 10);
}

LargeDocumentShape checkLargeDocument(UnoSession &session, const QString &path, int minPages)
{
    OpenDoc doc = loadDocument(session, path);
    if (doc.isNull())
        throw EngineError(QStringLiteral("%1 を読み込めません").arg(path));
    const LargeDocumentShape shape = shapeOf(doc);
    // Tables and pictures are required whatever minPages is, even at 0.
    if (shape.pages < minPages || shape.tables == 0 || shape.pictures == 0)
        throw EngineError(QStringLiteral("%1：%2 頁、表 %3 個、図 %4 個（%5 頁以上、表と図が要る）")
                              .arg(path)
                              .arg(shape.pages)
                              .arg(shape.tables)
                              .arg(shape.pictures)
                              .arg(minPages));
    return shape;
}

} // namespace datagen

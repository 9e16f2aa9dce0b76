/*
 * Unpacks the main XML part of a .docx with the unzip program and boils it down to plain records
 * that are easy to compare: boxes, drawings, paragraphs, bookmarks and tables. Each reader fetches
 * the XML afresh and walks it once, token by token, keeping its place in flags and depth counters
 * instead of building a tree, so the readers share no state. Values are gathered at start tags and
 * mostly filed when the enclosing end tag comes. If the unpacking fails, the readers see empty XML
 * and answer as for a document without the thing asked for.
 */
#include "DocxXml.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace docxxml {

// Takes the entry's bytes from the standard output of "unzip -p". A program that does not start, a
// run of over 30 seconds and any exit code but 0 all give the same empty array, so a caller cannot
// tell a missing entry from an empty one.
QByteArray zipEntry(const QString &zipPath, const QString &entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zipPath, entry});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// Keys each box by the name in wp:docPr, which comes ahead of the box's content, so the name last
// seen is the box's own. The copy for older readers has no wp:docPr and falls under that same
// name, where the first one filed stays. Names must therefore be unique: a second box of the same
// name is left out.
QMap<QString, QList<Paragraph>> textBoxes(const QString &docxPath)
{
    QMap<QString, QList<Paragraph>> boxes;
    QXmlStreamReader x(zipEntry(docxPath, QStringLiteral("word/document.xml")));
    QString drawing;
    bool inBox = false, inParaProps = false, inRunProps = false;
    QList<Paragraph> paragraphs;
    // The first run's format; the paragraph mark's stands in for an empty paragraph.
    Paragraph p, mark;
    while (!x.atEnd()) {
        x.readNext();
        // The prefix is part of every comparison: a document that binds these namespaces to other
        // prefixes would match nothing. The name is a view into the reader, so no branch looks at
        // it again after readElementText has moved on.
        const QStringView name = x.qualifiedName();
        // An absent attribute reads as an empty string, the same as one written empty.
        const auto attr = [&x](const char *a) { return x.attributes().value(QLatin1String(a)).toString(); };
        if (x.isStartElement()) {
            if (name == u"wp:docPr") {
                drawing = attr("name");
            } else if (name == u"w:txbxContent") {
                inBox = true;
                paragraphs.clear();
            } else if (!inBox) {
                continue;
            } else if (name == u"w:p") {
                // Both are cleared here, so no format leaks from one paragraph into the next.
                p = mark = {};
            } else if (name == u"w:pPr") {
                inParaProps = true;
            } else if (name == u"w:rPr") {
                inRunProps = true;
            } else if (name == u"w:jc") {
                p.jc = attr("w:val");
            } else if (name == u"w:spacing" && !inRunProps) { // not the letter spacing
                p.line = attr("w:line");
                p.lineRule = attr("w:lineRule");
            } else if (name == u"w:rFonts") {
                // A w:rPr inside w:pPr formats the paragraph mark, any other one a run; the two
                // are kept apart until the paragraph ends.
                Paragraph &target = inParaProps ? mark : p;
                // The first font named wins, by either attribute, so a later run in another font
                // changes nothing.
                if (target.ascii.isEmpty() && target.eastAsia.isEmpty()) {
                    target.ascii = attr("w:ascii");
                    target.eastAsia = attr("w:eastAsia");
                }
            } else if (name == u"w:sz") {
                Paragraph &target = inParaProps ? mark : p;
                if (target.sz.isEmpty())
                    target.sz = attr("w:val");
            } else if (name == u"w:t") {
                // readElementText also consumes the closing tag, so the end branch below never
                // sees a w:t.
                p.text += x.readElementText();
            } else if (name == u"w:br") {
                p.text += QLatin1Char('\v');
            }
        } else if (x.isEndElement() && inBox) {
            if (name == u"w:pPr") {
                inParaProps = false;
            } else if (name == u"w:rPr") {
                inRunProps = false;
            } else if (name == u"w:p") {
                // The mark fills in font and size separately: a paragraph whose runs name a font
                // but no size keeps that font and takes the mark's size.
                if (p.ascii.isEmpty() && p.eastAsia.isEmpty()) {
                    p.ascii = mark.ascii;
                    p.eastAsia = mark.eastAsia;
                }
                if (p.sz.isEmpty())
                    p.sz = mark.sz;
                paragraphs << p;
            } else if (name == u"w:txbxContent") {
                inBox = false;
                // The same box is written twice, for newer and older readers.
                if (!boxes.contains(drawing))
                    boxes.insert(drawing, paragraphs);
            }
        }
    }
    return boxes;
}

// Lists the anchored drawings in document order. Inline ones have no wp:anchor and are passed
// over, and so are the copies for older readers, which means that no shape comes twice.
QList<Drawing> drawings(const QString &docxPath)
{
    QList<Drawing> result;
    QXmlStreamReader x(zipEntry(docxPath, QStringLiteral("word/document.xml")));
    Drawing d;
    bool inAnchor = false, inLine = false, inShapeProps = false;
    QString reading; // the offset being read: "H" or "V"
    while (!x.atEnd()) {
        x.readNext();
        const QStringView name = x.qualifiedName();
        const auto attr = [&x](const char *a) { return x.attributes().value(QLatin1String(a)).toString(); };
        if (x.isStartElement()) {
            if (name == u"wp:anchor") {
                d = {};
                inAnchor = true;
                d.behindText = attr("behindDoc") == u"1";
            } else if (!inAnchor) {
                continue;
            } else if (name == u"wp:positionH" || name == u"wp:positionV") {
                // Both directions hold a wp:posOffset of the same name, so the parent seen last
                // decides whether the number goes to x or to y.
                reading = name == u"wp:positionH" ? QStringLiteral("H") : QStringLiteral("V");
                (reading == u"H" ? d.relativeH : d.relativeV) = attr("relativeFrom");
            } else if (name == u"wp:posOffset") {
                (reading == u"H" ? d.x : d.y) = x.readElementText().toLongLong();
            } else if (name == u"wp:extent") {
                d.cx = attr("cx").toLongLong();
                d.cy = attr("cy").toLongLong();
            } else if (name.startsWith(u"wp:wrap")) {
                // Drops only the prefix: "wp:wrapNone" is kept as "wrapNone".
                d.wrap = name.mid(3).toString();
            } else if (name == u"wp:docPr") {
                d.name = attr("name");
            } else if (name == u"pic:pic") {
                // Set before the picture's own a:prstGeom is reached, which then finds the
                // geometry taken and does not turn it into "rect".
                d.geometry = QStringLiteral("picture");
            } else if (name == u"wps:spPr" || name == u"pic:spPr") {
                inShapeProps = true;
            } else if (!inShapeProps) {
                continue;
            } else if (name == u"a:xfrm") {
                d.flipH = attr("flipH") == u"1";
                d.flipV = attr("flipV") == u"1";
            } else if (name == u"a:prstGeom" && d.geometry.isEmpty()) {
                d.geometry = attr("prst");
            } else if (name == u"a:ln") {
                // Colours and fills occur both in the outline and in the shape itself. While this
                // flag is set they belong to the outline, so a line's a:solidFill is not mistaken
                // for the shape's fill.
                inLine = true;
                d.lineWidth = attr("w").toLongLong();
                d.cap = attr("cap");
            } else if (name == u"a:srgbClr" && inLine) {
                d.lineColor = attr("val").toLower();
            } else if (name == u"a:prstDash" && inLine) {
                d.dash = attr("val");
            } else if (name == u"a:headEnd" && inLine) {
                // An explicit "none" and a missing element both end up empty, so lines without an
                // arrowhead compare equal either way.
                d.headEnd = attr("type") == u"none" ? QString() : attr("type");
            } else if (name == u"a:tailEnd" && inLine) {
                d.tailEnd = attr("type") == u"none" ? QString() : attr("type");
            } else if (!inLine && (name == u"a:noFill" || name == u"a:solidFill" || name == u"a:gradFill"
                                   || name == u"a:blipFill" || name == u"a:pattFill")) {
                d.fill = name.mid(2).toString();
            }
        } else if (x.isEndElement()) {
            if (name == u"a:ln") {
                inLine = false;
            } else if (name == u"wps:spPr" || name == u"pic:spPr") {
                inShapeProps = false;
            } else if (name == u"wp:anchor") {
                inAnchor = false;
                result << d;
            }
        }
    }
    return result;
}

} // namespace docxxml

namespace docxxml {

// Lists only the paragraphs that stand directly in the body. A box sits inside a paragraph, so its
// content must be skipped whole, or its first w:p would wipe the text gathered for the outer one.
QList<BodyParagraph> bodyParagraphs(const QString &docxPath)
{
    QList<BodyParagraph> out;
    QXmlStreamReader x(zipEntry(docxPath, QStringLiteral("word/document.xml")));
    int nested = 0; // depth inside tables and text boxes
    BodyParagraph p;
    bool inSectPr = false, breakPending = false;
    int section = 0;
    qsizetype sectionStart = 0;
    // Word writes a section's properties at its end, so the type is filled in backwards over the
    // paragraphs since the last close. With A, B holding a "continuous" w:sectPr, then C and a
    // body w:sectPr without a type, A and B get section 0 and "continuous", C gets section 1 and
    // "nextPage".
    const auto closeSection = [&](const QString &type) {
        for (qsizetype i = sectionStart; i < out.size(); ++i)
            out[i].sectionType = type;
        sectionStart = out.size();
        ++section;
    };
    // Doubles as the sign that a w:sectPr was seen: empty means that no section ends here.
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        const QStringView name = x.qualifiedName();
        if (x.isStartElement()) {
            if (name == u"w:tbl" || name == u"w:txbxContent" || name == u"mc:Fallback") {
                ++nested;
            } else if (nested) {
                continue;
            } else if (name == u"w:p") {
                p = {};
                // Takes over a break that was met after text in the paragraph before, and the flag
                // is then spent.
                p.pageBreak = breakPending;
                p.section = section;
                breakPending = false;
            } else if (name == u"w:t") {
                p.text += x.readElementText();
            } else if (name == u"w:pageBreakBefore") {
                p.pageBreak = true;
            } else if (name == u"w:br" && x.attributes().value(QLatin1String("w:type")) == u"page") {
                // Written at the end of the paragraph before the one it breaks.
                if (p.text.isEmpty())
                    p.pageBreak = true;
                else
                    breakPending = true;
            } else if (name == u"w:sectPr") {
                inSectPr = true;
                type = QStringLiteral("nextPage"); // when none is given
            } else if (name == u"w:type" && inSectPr) {
                type = x.attributes().value(QLatin1String("w:val")).toString();
            }
        } else if (x.isEndElement()) {
            if (name == u"w:tbl" || name == u"w:txbxContent" || name == u"mc:Fallback") {
                --nested;
            } else if (nested) {
                continue;
            } else if (name == u"w:p") {
                // Filed before the section is closed, because the paragraph that carries the
                // w:sectPr still belongs to the section it ends.
                out << p;
                if (!type.isEmpty()) // the paragraph ended a section
                    closeSection(type);
                type.clear();
            } else if (name == u"w:sectPr") {
                inSectPr = false;
            } else if (name == u"w:body" && !type.isEmpty()) {
                // The last section has its properties in the body itself, not in a paragraph, so
                // it is closed here.
                closeSection(type);
            }
        }
    }
    return out;
}

// Returns nullopt when no bookmark has the name, and an empty string when it is there but encloses
// no text. One that runs from "AB" into the next paragraph's "CD" gives "AB\rCD".
std::optional<QString> bookmarkText(const QString &docxPath, const QString &name)
{
    QXmlStreamReader x(zipEntry(docxPath, QStringLiteral("word/document.xml")));
    QString id, text;
    bool inside = false, found = false;
    while (!x.atEnd()) {
        x.readNext();
        const QStringView element = x.qualifiedName();
        const auto attr = [&x](const char *a) { return x.attributes().value(QLatin1String(a)).toString(); };
        if (x.isStartElement()) {
            if (element == u"w:bookmarkStart" && attr("w:name") == name) {
                // The end tag carries only the id, not the name, so the id is what pairs the two.
                id = attr("w:id");
                inside = found = true;
            } else if (element == u"w:bookmarkEnd" && inside && attr("w:id") == id) {
                return text;
            } else if (element == u"w:t" && inside) {
                text += x.readElementText();
            }
        } else if (x.isEndElement() && element == u"w:p" && inside) {
            text += QLatin1Char('\r');
        }
    }
    return found ? std::optional<QString>(text) : std::nullopt;
}

// Returns the outermost tables of the body, row by row. Tables inside a cell or a text box are
// skipped with their text, and the outer cell goes on where it was once they close.
QList<QList<TableRow>> bodyTables(const QString &docxPath)
{
    QList<QList<TableRow>> tables;
    QXmlStreamReader x(zipEntry(docxPath, QStringLiteral("word/document.xml")));
    int boxDepth = 0, tableDepth = 0;
    bool inRun = false, inCellProps = false, takeProps = false, cellHasRun = false;
    TableCell cell;
    QStringList paragraphs;
    while (!x.atEnd()) {
        x.readNext();
        const QStringView name = x.qualifiedName();
        const auto attr = [&x](const char *a) { return x.attributes().value(QLatin1String(a)).toString(); };
        // w:b and w:i are on unless their value says off.
        const auto on = [&]() {
            const QString v = attr("w:val");
            return v.isEmpty() || v == u"true" || v == u"1";
        };
        if (x.isStartElement()) {
            if (name == u"w:txbxContent") {
                ++boxDepth;
            } else if (boxDepth > 0) {
                continue;
            } else if (name == u"w:tbl") {
                // Counted ahead of the depth test, as the closing tag is below; otherwise an inner
                // table would never be counted and its rows would join the outer one.
                if (++tableDepth == 1)
                    tables.append(QList<TableRow>());
            } else if (tableDepth != 1) {
                continue;
            } else if (name == u"w:tr") {
                tables.last().append(TableRow());
            } else if (name == u"w:trHeight") {
                tables.last().last().height = attr("w:val");
            } else if (name == u"w:tc") {
                cell = {};
                paragraphs.clear();
                cellHasRun = false;
            } else if (name == u"w:tcPr") {
                // w:shd also occurs in paragraph and run properties; the flag keeps those from
                // overwriting the cell's fill.
                inCellProps = true;
            } else if (inCellProps && name == u"w:shd") {
                cell.fill = attr("w:fill");
            } else if (inCellProps && name == u"w:bottom") {
                cell.bottom = attr("w:sz");
            } else if (name == u"w:p") {
                paragraphs << QString();
            } else if (name == u"w:r") {
                inRun = true;
            } else if (name == u"w:rPr") {
                // The first run's format; the paragraph mark's until a run is seen.
                takeProps = !cellHasRun;
                // Drops what the paragraph mark had set, since a run that says nothing of bold is
                // not bold. With a bold mark of size 24 and a first run that gives only size 21,
                // the cell ends up not bold, with size 21.
                if (inRun && takeProps) {
                    cellHasRun = true;
                    cell.bold = cell.italic = false;
                    cell.sz.clear();
                }
            } else if (takeProps && name == u"w:b") {
                cell.bold = on();
            } else if (takeProps && name == u"w:i") {
                cell.italic = on();
            } else if (takeProps && name == u"w:sz") {
                cell.sz = attr("w:val");
            } else if (name == u"w:t" && !paragraphs.isEmpty()) {
                paragraphs.last() += x.readElementText();
            }
        } else if (x.isEndElement()) {
            if (name == u"w:txbxContent") {
                --boxDepth;
            } else if (boxDepth > 0) {
                continue;
            } else if (name == u"w:tbl") {
                --tableDepth;
            } else if (tableDepth != 1) {
                continue;
            } else if (name == u"w:tcPr") {
                inCellProps = false;
            } else if (name == u"w:r") {
                inRun = false;
            } else if (name == u"w:rPr") {
                takeProps = false;
            } else if (name == u"w:tc") {
                // The paragraphs are joined, not ended, by the mark: two of them give "A\rB",
                // without a trailing "\r".
                cell.text = paragraphs.join(QLatin1Char('\r'));
                tables.last().last().cells.append(cell);
            }
        }
    }
    return tables;
}

} // namespace docxxml

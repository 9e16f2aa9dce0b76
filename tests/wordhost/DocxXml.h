#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// Reads back what a word-processing archive (.docx) holds in its text boxes,
// straight from the file, independent of the engine.
namespace docxxml {

struct Paragraph {
    QString text;
    QString jc;        // alignment: "center", "left", "both", "distribute", ... ("" when absent)
    QString line;      // line pitch in twentieths of a point
    QString lineRule;  // "exact", "atLeast", "auto"
    QString ascii;     // typeface for Western text
    QString eastAsia;  // typeface for Asian text
    QString sz;        // size in half points
};

// The paragraphs of every text box, by the drawing's name.
QMap<QString, QList<Paragraph>> textBoxes(const QString &docxPath);
// ---- floating drawings: one per anchored shape or picture, in document order
// (the fallback copies for older readers are left out). Lengths in EMU
// (36000 to the millimetre).
struct Drawing {
    QString name;
    QString relativeH, relativeV; // what the offsets count from ("page", "margin", ...)
    qint64 x = 0, y = 0, cx = 0, cy = 0;
    bool behindText = false;
    QString wrap;      // "wrapNone", "wrapSquare", ...
    QString geometry;  // "line", "rect", "ellipse", or "picture"
    bool flipH = false, flipV = false;
    qint64 lineWidth = -1; // -1 when the drawing has no line of its own
    QString lineColor;     // "rrggbb"
    QString dash;          // the preset dash ("sysDot", ...), "" for a solid line
    QString cap;           // "rnd", "sq", "flat" or ""
    QString headEnd, tailEnd; // arrowheads at the begin and end point ("" for none)
    QString fill;          // "noFill", "solidFill", ... ("" when not stated)
};
QList<Drawing> drawings(const QString &docxPath);
// ---- end of floating drawings

// One member of a zip archive ("" when it cannot be read).
QByteArray zipEntry(const QString &zipPath, const QString &entry);

// ---- the main text: paragraphs, breaks and bookmarks
struct BodyParagraph {
    QString text;
    bool pageBreak = false; // a page break before it
    int section = 0;        // the 0-based section it belongs to
    QString sectionType;    // how that section starts: "continuous", "nextPage", ...
};
// The body's paragraphs, outside tables and text boxes, in order.
QList<BodyParagraph> bodyParagraphs(const QString &docxPath);
// The text between the bookmark's start and end, paragraphs joined by CR;
// nullopt when there is no such bookmark.
std::optional<QString> bookmarkText(const QString &docxPath, const QString &name);
// ---- tables of the body
struct TableCell {
    QString text;   // the cell's paragraphs joined by CR
    QString fill;   // shading colour ("E2EFDA"; "" when none)
    QString bottom; // bottom border width in eighths of a point ("" when none)
    bool bold = false;
    bool italic = false;
    QString sz;     // size in half points of the first run (or of the paragraph mark)
};
struct TableRow {
    QString height; // "" when the row grows with its text
    QList<TableCell> cells;
};
// The body's tables in reading order; tables in text boxes and nested tables are
// left out.
QList<QList<TableRow>> bodyTables(const QString &docxPath);

} // namespace docxxml

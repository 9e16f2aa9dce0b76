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

} // namespace docxxml

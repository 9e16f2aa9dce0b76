#pragma once
#include "engine/model/WordDocument.h"

#include <QList>
#include <QString>

// A document made through the engine for the text-box tests: text frames, a
// line and a rectangle in the body, with header and footer objects between them
// in the drawing order, so that leaving those out shows.
namespace shapefixture {

struct BodyShape {
    QString name;
    bool holdsText;
    QString text; // as written, paragraphs split by CR
};

// The body's shapes in the document's order (index = position + 1).
QList<BodyShape> bodyShapes();
// The objects of the page header and footer, which the body's order leaves out.
QStringList headerAndFooterShapes();

// Writes the document (names kept: the engine's own format) through a private
// engine of its own.
void writeShapeDocument(const QString &path);

// Writes a document of `count` text frames in the body, the n-th named and
// holding 枠n, with a line in place of the frame at `lineAt` (counted from 1):
// a box that a write finds but cannot put text into, among boxes it can.
void writeFramesWithLine(const QString &path, int count, int lineAt);
QString frameText(int index);

// Deletes a shape and adds a text frame of the given name, the way a change the
// user makes in the engine arrives: from outside this program's own calls. The
// number of objects stays the same.
void replaceFromOutside(const engine::Word::Document &doc, const QString &removed, const QString &added);

} // namespace shapefixture

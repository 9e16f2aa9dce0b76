#pragma once
#include "engine/model/HandleAccess.h"
#include "engine/model/WordDocument.h"
#include "engine/model/WordRange.h"

#include <QString>
#include <memory>
#include <optional>

namespace engine::Word {

// The formats of a shape (WordDrawing.h).
class LineFormat;
class FillFormat;
class WrapFormat;
class TextFrame;

// One shape of the document body (Word's Shape): a text frame, a drawing shape
// or a picture. A value handle; a default-constructed one refers to none.
class Shape {
public:
    bool isNull() const { return !d; }
    // Two handles on the same drawing object.
    friend bool operator==(const Shape &a, const Shape &b) { return a.d == b.d; }
    QString Name() const;
    // Whether the shape can hold text: text frames and the closed drawing shapes;
    // lines, connectors and pictures cannot.
    bool HasTextFrame() const;
    // The shape's text frame; its TextRange fails for a shape without one.
    Word::TextFrame TextFrame() const;

    // ---- drawing: line, fill, wrapping and position (lengths in points)
    Word::LineFormat Line() const;
    Word::FillFormat Fill() const;
    Word::WrapFormat WrapFormat() const;
    float Left() const;
    void setLeft(float points);
    float Top() const;
    void setTop(float points);
    int RelativeHorizontalPosition() const; // a WdRelativeHorizontalPosition
    void setRelativeHorizontalPosition(int relative);
    int RelativeVerticalPosition() const;   // a WdRelativeVerticalPosition
    void setRelativeVerticalPosition(int relative);
    // ---- end of drawing

    struct Impl;
private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Impl> d;
};

class TextFrame {
public:
    bool HasText() const;
    Word::Range TextRange() const; // EngineError when the shape cannot hold text

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Shape::Impl> d;
};

// The shapes of a document (Word's Document.Shapes), in the engine's drawing
// order of the body; objects anchored in page headers and footers are not part
// of it, as in Word.
class Shapes {
public:
    int Count() const;
    Shape Item(int index) const;           // 1-based; EngineError when out of range
    Shape Item(const QString &name) const; // EngineError when there is no such shape

    // ---- drawing: new floating shapes in front of the text, placed from the
    // page's top left corner (points). The anchor is the engine's to choose.
    Shape AddLine(float beginX, float beginY, float endX, float endY);
    Shape AddShape(int type, float left, float top, float width, float height); // an MsoAutoShapeType
    // The picture is embedded. A file that is missing or that the engine cannot
    // read as a picture is an EngineError, and nothing is added. Without a size
    // the picture keeps its own.
    Shape AddPicture(const QString &fileName, std::optional<bool> linkToFile, std::optional<bool> saveWithDocument,
                     float left, float top, std::optional<float> width = std::nullopt,
                     std::optional<float> height = std::nullopt);
    // ---- end of drawing

    struct Impl;
private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Impl> d;
};

} // namespace engine::Word

// A shape's formats are part of what a shape is to its callers.
#include "engine/model/WordDrawing.h"

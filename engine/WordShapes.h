#pragma once
#include "WordDocument.h"

#include <QString>
#include <memory>

namespace engine::Word {

// Word's ParagraphFormat.Alignment values.
enum WdParagraphAlignment {
    wdAlignParagraphLeft = 0,
    wdAlignParagraphCenter = 1,
    wdAlignParagraphRight = 2,
    wdAlignParagraphJustify = 3,
    wdAlignParagraphDistribute = 4,
};
// Word's Paragraphs.LineSpacingRule values.
enum WdLineSpacing {
    wdLineSpaceSingle = 0,
    wdLineSpace1pt5 = 1,
    wdLineSpaceDouble = 2,
    wdLineSpaceAtLeast = 3,
    wdLineSpaceExactly = 4,
    wdLineSpaceMultiple = 5,
};
// What Word reports for a property that differs across a range.
inline constexpr int wdUndefined = 9999999;
// Word's units of a range's Delete this layer knows.
enum WdUnits { wdCharacter = 1 };

class Bookmarks;
class Font;
class ParagraphFormat;
class Paragraphs;
class TextFrame;

// A stretch of the document (Word's Range). A value handle like Shape. Text
// uses Word's characters: CR ends a paragraph, VT is a line break inside one.
class Range {
public:
    bool isNull() const { return !d; }

    // The paragraphs joined by CR, with the final paragraph mark.
    QString Text() const;
    // Replaces the whole text; CR LF, CR and LF each start a new paragraph. The
    // new text keeps the character and paragraph format the range had.
    void setText(const QString &text);
    Word::Font Font() const;
    Word::ParagraphFormat ParagraphFormat() const;
    Word::Paragraphs Paragraphs() const;

    // ---- a stretch of a text between two places (a bookmark's, the selection's)
    // A range with text loses it and stays empty at its place; an empty range
    // deletes `count` characters after it, as in Word. Only wdCharacter.
    void Delete(int unit = wdCharacter, int count = 1);
    // The text goes after the range's end, and the range grows over it.
    void InsertAfter(const QString &text);
    // The bookmarks within the range; their Add marks the range itself.
    Word::Bookmarks Bookmarks() const;
    bool isEmpty() const;

    struct Impl;
    std::shared_ptr<Impl> d;
};

// The character format of a range (Word's Font).
class Font {
public:
    QString Name() const;        // "" when the range mixes typefaces
    QString NameFarEast() const; // the typeface of Japanese and other Asian text
    // Sets the typeface for Western, Asian and complex-script text alike.
    void setName(const QString &name);
    void setNameFarEast(const QString &name);
    float Size() const;          // points; wdUndefined when mixed
    void setSize(float points);  // 1 to 1638 points, else EngineError

    std::shared_ptr<Range::Impl> d;
};

class ParagraphFormat {
public:
    int Alignment() const; // a WdParagraphAlignment; wdUndefined when mixed
    void setAlignment(int alignment);

    std::shared_ptr<Range::Impl> d;
};

// All paragraphs of a range; the setters apply to every one of them.
class Paragraphs {
public:
    int Count() const;
    int LineSpacingRule() const; // a WdLineSpacing; wdUndefined when mixed
    void setLineSpacingRule(int rule);
    float LineSpacing() const;   // points; wdUndefined when mixed
    void setLineSpacing(float points);

    std::shared_ptr<Range::Impl> d;
};

// One shape of the document body (Word's Shape): a text frame, a drawing shape
// or a picture. A value handle; a default-constructed one refers to none.
class Shape {
public:
    bool isNull() const { return !d; }
    QString Name() const;
    // Whether the shape can hold text: text frames and the closed drawing shapes;
    // lines, connectors and pictures cannot.
    bool HasTextFrame() const;
    // The shape's text frame; its TextRange fails for a shape without one.
    Word::TextFrame TextFrame() const;

    struct Impl;
    std::shared_ptr<Impl> d;
};

class TextFrame {
public:
    bool HasText() const;
    Word::Range TextRange() const; // EngineError when the shape cannot hold text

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

    struct Impl;
    std::shared_ptr<Impl> d;
};

} // namespace engine::Word

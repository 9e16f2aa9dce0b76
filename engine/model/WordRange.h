#pragma once
#include "engine/model/HandleAccess.h"
#include "engine/model/WordDocument.h"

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
// Word's units this layer knows: a range's Delete, and Move and MoveEnd in tables.
enum WdUnits { wdCharacter = 1, wdRow = 10, wdCell = 12 };

class Bookmarks;
class Font;
class ParagraphFormat;
class Paragraphs;
class Rows; // WordTables.h

// Marks the calling thread as one of this program's callers of the engine, so
// that the document changes it makes are not taken for the user's.
void MarkOwnCallerThread();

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
    // A text box's format as one: the typeface for all scripts, the size in
    // points, a WdParagraphAlignment and an exact line pitch in points. The same
    // result as the Font, ParagraphFormat and Paragraphs setters one after the
    // other (the rule wdLineSpaceExactly, then the pitch), with only the values
    // the text does not have yet sent to the engine.
    struct TextFormat {
        QString fontName;
        float size = 0;
        int alignment = 0;
        float exactLineSpacing = 0;
    };
    void ApplyFormat(const TextFormat &format);

    // ---- a stretch of a text between two places (a bookmark's, the selection's)
    // A range with text loses it and stays empty at its place; an empty range
    // deletes `count` characters after it, as in Word. Only wdCharacter.
    void Delete(int unit = wdCharacter, int count = 1);
    // The text goes after the range's end, and the range grows over it.
    void InsertAfter(const QString &text);
    // The bookmarks within the range; their Add marks the range itself.
    Word::Bookmarks Bookmarks() const;
    bool isEmpty() const;

    // ---- ranges in tables (WordTables.h; WordTables.cpp, WordClipboard.cpp)
    // A range of whole table rows or of cells of one row. Row and cell ranges
    // have no text of their own: the text members work on a single cell's range.
    // Delete (any unit) removes the content of the covered cells; rows and format
    // stay.

    // Collapses to the end (count 1) or the start (count -1) of the rows covered;
    // only wdRow moves. Returns the count moved.
    int Move(int unit, int count);
    // Grows the end: wdRow from a cell gives the count whole rows from the cell's
    // row; wdCell takes in that many more cells of the row. EngineError past the
    // table's last row or the row's last cell.
    int MoveEnd(int unit, int count);
    // Puts the covered rows or cells on the desktop's clipboard (the engine's copy).
    void Copy() const;
    // Inserts the clipboard's rows before the covered rows, or at the collapsed
    // point; the range then covers the pasted rows.
    void Paste();
    // Selects the range in the engine's window.
    void Select() const;
    // The rows the range touches.
    Word::Rows Rows() const;
    // As Selection.Information: wdWithInTable and the row and column numbers, for
    // any range (those of the cells at its start and end).
    int Information(int type) const;
    struct TablePart;
    struct Impl;
    // Two handles on the same stretch of the same document.
    friend bool operator==(const Range &a, const Range &b) { return a.d == b.d && a.table == b.table; }

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<TablePart> table; // set for a range in a table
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

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Range::Impl> d;
};

class ParagraphFormat {
public:
    int Alignment() const; // a WdParagraphAlignment; wdUndefined when mixed
    void setAlignment(int alignment);

private:
    friend struct ::engine::uno::Access;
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

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Range::Impl> d;
};

} // namespace engine::Word

// The text boxes of the open document: writing and reading their text.
#include "qvVaziVu.h"
#include "engine/EngineError.h"

#include <exception>

namespace wordhost {

namespace {

using engine::Word::Shape;
using engine::Word::Shapes;
using Lookup = std::function<Shape(const Shapes &)>;

// The shapes' lookup, shared by all six methods: the shape found becomes the
// form's current shape. False, with the current shape untouched, when there is
// no such shape.
bool findBox(TWordDocument *doc, Shape &current, const Lookup &lookup)
{
    if (!doc)
        return false;
    try {
        current = lookup(doc->document().Shapes());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

int wordAlignment(int alignment)
{
    switch (alignment) {
    case 1: return engine::Word::wdAlignParagraphLeft;
    case 2: return engine::Word::wdAlignParagraphCenter;
    case 3: return engine::Word::wdAlignParagraphRight;
    case 5: return engine::Word::wdAlignParagraphDistribute;
    default: return engine::Word::wdAlignParagraphJustify;
    }
}

bool putPlain(bool opened, TWordDocument *doc, Shape &current, const Lookup &lookup, const QString &text)
{
    if (!opened || !findBox(doc, current, lookup))
        return false;
    try {
        current.TextFrame().TextRange().setText(text);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool putFormatted(bool opened, TWordDocument *doc, Shape &current, const Lookup &lookup, int lineSpace,
                  int fontSize, const QString &fontName, int alignment, const QString &text)
{
    if (!opened || !findBox(doc, current, lookup))
        return false;
    // Formatted first, then the text: the engine keeps a range's format when its
    // whole text is replaced. Each step takes the range afresh from the shape.
    current.TextFrame().TextRange().Font().setName(fontName);
    current.TextFrame().TextRange().Font().setSize(float(fontSize));
    current.TextFrame().TextRange().ParagraphFormat().setAlignment(wordAlignment(alignment));
    current.TextFrame().TextRange().Paragraphs().setLineSpacingRule(engine::Word::wdLineSpaceExactly);
    current.TextFrame().TextRange().Paragraphs().setLineSpacing(float(lineSpace));
    current.TextFrame().TextRange().setText(text);
    return true;
}

QString getText(bool opened, TWordDocument *doc, Shape &current, const Lookup &lookup)
{
    QString result;
    if (!opened || !findBox(doc, current, lookup))
        return result;
    try {
        // Without the paragraph mark that ends every box's text.
        result = current.TextFrame().TextRange().Text();
        result.chop(1);
    } catch (const std::exception &) {
        result.clear();
    }
    return result;
}

Lookup byIndex(int item)
{
    return [item](const Shapes &s) { return s.Item(item); };
}

Lookup byName(const QString &item)
{
    return [item](const Shapes &s) { return s.Item(item); };
}

} // namespace

bool TqvWordFormEx::wdfPutTextBox(int Item, const QString &StrText)
{
    return putPlain(FwdfFileOpened, FwdfWordDoc, FwdfShape, byIndex(Item), StrText);
}

bool TqvWordFormEx::wdfPutTextBoxSP(const QString &Item, const QString &StrText)
{
    return putPlain(FwdfFileOpened, FwdfWordDoc, FwdfShape, byName(Item), StrText);
}

bool TqvWordFormEx::wdfPutTextBoxEx(int Item, int LineSpace, int FontSize, const QString &FontName, int Alignment,
                                    const QString &StrText)
{
    return putFormatted(FwdfFileOpened, FwdfWordDoc, FwdfShape, byIndex(Item), LineSpace, FontSize, FontName,
                        Alignment, StrText);
}

bool TqvWordFormEx::wdfPutTextBoxExSP(const QString &Item, int LineSpace, int FontSize, const QString &FontName,
                                      int Alignment, const QString &StrText)
{
    return putFormatted(FwdfFileOpened, FwdfWordDoc, FwdfShape, byName(Item), LineSpace, FontSize, FontName,
                        Alignment, StrText);
}

QString TqvWordFormEx::wdfGetTextBoxText(int Item)
{
    return getText(FwdfFileOpened, FwdfWordDoc, FwdfShape, byIndex(Item));
}

QString TqvWordFormEx::wdfGetTextBoxTextSP(const QString &Item)
{
    return getText(FwdfFileOpened, FwdfWordDoc, FwdfShape, byName(Item));
}

} // namespace wordhost

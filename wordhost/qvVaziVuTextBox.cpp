// The text boxes of the open document: writing and reading their text.
#include "qvVaziVu.h"
#include "engine/EngineError.h"

#include <exception>
#include <mutex>
#include <optional>

namespace wordhost {

namespace {

using engine::Word::Shape;
using engine::Word::Shapes;
using Lookup = std::function<Shape(const Shapes &)>;

// The open document, or none.
engine::Word::Document documentOf(TWordDocument *doc)
{
    return doc && doc->isConnected() ? doc->document() : engine::Word::Document();
}

// The shapes' lookup, shared by all six methods: the shape found becomes the
// form's current shape. False, with the current shape untouched, when there is
// no such shape.
bool findBox(const engine::Word::Document &doc, Shape &current, const Lookup &lookup)
{
    if (doc.isNull())
        return false;
    try {
        current = lookup(doc.Shapes());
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

bool putPlain(bool opened, const engine::Word::Document &doc, Shape &current, const Lookup &lookup, const QString &text)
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

bool putFormatted(bool opened, const engine::Word::Document &doc, Shape &current, const Lookup &lookup, int lineSpace,
                  int fontSize, const QString &fontName, int alignment, const QString &text)
{
    if (!opened || !findBox(doc, current, lookup))
        return false;
    // Formatted first, then the text: the engine keeps a range's format when its
    // whole text is replaced.
    engine::Word::Range range = current.TextFrame().TextRange();
    range.ApplyFormat({fontName, float(fontSize), wordAlignment(alignment), float(lineSpace)});
    range.setText(text);
    return true;
}

QString getText(bool opened, const engine::Word::Document &doc, Shape &current, const Lookup &lookup)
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
    try {
        const auto gate = EnterDocument();
        return putPlain(FwdfFileOpened, documentOf(FwdfWordDoc), FwdfShape, byIndex(Item), StrText);
    } catch (const std::exception &) {
        return false;
    }
}

bool TqvWordFormEx::wdfPutTextBoxSP(const QString &Item, const QString &StrText)
{
    try {
        const auto gate = EnterDocument();
        return putPlain(FwdfFileOpened, documentOf(FwdfWordDoc), FwdfShape, byName(Item), StrText);
    } catch (const std::exception &) {
        return false;
    }
}

bool TqvWordFormEx::wdfPutTextBoxEx(int Item, int LineSpace, int FontSize, const QString &FontName, int Alignment,
                                    const QString &StrText)
{
    const auto gate = EnterDocument();
    return putFormatted(FwdfFileOpened, documentOf(FwdfWordDoc), FwdfShape, byIndex(Item), LineSpace, FontSize, FontName,
                        Alignment, StrText);
}

bool TqvWordFormEx::wdfPutTextBoxExSP(const QString &Item, int LineSpace, int FontSize, const QString &FontName,
                                      int Alignment, const QString &StrText)
{
    const auto gate = EnterDocument();
    return putFormatted(FwdfFileOpened, documentOf(FwdfWordDoc), FwdfShape, byName(Item), LineSpace, FontSize, FontName,
                        Alignment, StrText);
}

QString TqvWordFormEx::wdfGetTextBoxText(int Item)
{
    try {
        const auto gate = EnterDocument();
        return getText(FwdfFileOpened, documentOf(FwdfWordDoc), FwdfShape, byIndex(Item));
    } catch (const std::exception &) {
        return QString();
    }
}

QString TqvWordFormEx::wdfGetTextBoxTextSP(const QString &Item)
{
    try {
        const auto gate = EnterDocument();
        return getText(FwdfFileOpened, documentOf(FwdfWordDoc), FwdfShape, byName(Item));
    } catch (const std::exception &) {
        return QString();
    }
}

// ---- queued writes: the same writes on the queue's worker, through the
// worker's own handle on the document (the form's handles and current shape
// are the UI thread's).

// A change's writes leave the document's saved state as they found it: field
// changes alone never count as unsaved work, while a change the user made in the
// document itself still does.
struct TqvWordFormEx::SavedThroughWrites {
    std::mutex mutex;
    bool waiting = false;       // writes of a change, or its end, are still queued
    std::optional<bool> before; // the saved state before them, once read
    quint64 changes = 0;
    bool changeOpen = false; // the UI thread's: writes queued since the last end
};

void TqvWordFormEx::NoteSavedBeforeWrites()
{
    if (!m_savedThroughWrites)
        m_savedThroughWrites = std::make_shared<SavedThroughWrites>();
    const auto state = m_savedThroughWrites;
    if (state->changeOpen)
        return;
    state->changeOpen = true;
    std::lock_guard lock(state->mutex);
    ++state->changes;
    // An earlier change's writes still waiting: the state from before them holds.
    // Otherwise (they ran, or a failed write dropped them) it is read afresh on
    // the queue, ahead of this change's first write; typing never waits for it.
    if (state->waiting && !m_textBoxQueue->idle())
        return;
    state->waiting = true;
    state->before.reset();
    m_textBoxQueue->put(QStringLiteral("saved before %1").arg(state->changes), [state, doc = WorkerDocument()] {
        bool saved = false;
        try {
            saved = !doc.isNull() && doc.Saved();
        } catch (const std::exception &) {
        }
        std::lock_guard lock(state->mutex);
        state->before = saved;
    });
}

void TqvWordFormEx::wdfQueueTextBox(int Item, const QString &StrText)
{
    if (!FwdfFileOpened)
        return;
    NoteSavedBeforeWrites();
    m_textBoxQueue->put(QStringLiteral("box %1").arg(Item), [doc = WorkerDocument(), Item, StrText] {
        Shape found;
        putPlain(true, doc, found, byIndex(Item), StrText);
    });
}

void TqvWordFormEx::wdfQueueTextBoxEx(int Item, int LineSpace, int FontSize, const QString &FontName, int Alignment,
                                      const QString &StrText)
{
    if (!FwdfFileOpened)
        return;
    NoteSavedBeforeWrites();
    m_textBoxQueue->put(QStringLiteral("box %1").arg(Item),
                        [doc = WorkerDocument(), Item, LineSpace, FontSize, FontName, Alignment, StrText] {
                            Shape found;
                            putFormatted(true, doc, found, byIndex(Item), LineSpace, FontSize, FontName, Alignment,
                                         StrText);
                        });
}

void TqvWordFormEx::wdfQueueSaved()
{
    const auto state = m_savedThroughWrites;
    if (!state || !state->changeOpen)
        return;
    state->changeOpen = false;
    if (!FwdfFileOpened)
        return;
    quint64 change = 0;
    {
        std::lock_guard lock(state->mutex);
        change = state->changes;
    }
    // A newer change's end replaces this one while it waits: the state read
    // before the first of them is the one kept.
    m_textBoxQueue->put(QStringLiteral("saved"), [state, change, doc = WorkerDocument()]() mutable {
        bool mark = false;
        {
            std::lock_guard lock(state->mutex);
            mark = state->before.value_or(false);
            if (state->changes == change)
                state->waiting = false;
        }
        if (mark && !doc.isNull())
            doc.setSaved(true);
    });
}

} // namespace wordhost

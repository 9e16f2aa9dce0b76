// The text boxes of the open document: writing and reading their text.
#include "DocumentPartPrivate.h"
#include "engine/EngineError.h"

#include <QScopeGuard>

#include <exception>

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
// part's current shape. False, with the current shape untouched, when there is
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

bool DocumentPart::wdfPutTextBox(int Item, const QString &StrText)
{
    try {
        const auto gate = EnterDocument();
        return putPlain(d->FwdfFileOpened, documentOf(d->FwdfWordDoc), d->FwdfShape, byIndex(Item), StrText);
    } catch (const std::exception &) {
        return false;
    }
}

bool DocumentPart::wdfPutTextBoxSP(const QString &Item, const QString &StrText)
{
    try {
        const auto gate = EnterDocument();
        return putPlain(d->FwdfFileOpened, documentOf(d->FwdfWordDoc), d->FwdfShape, byName(Item), StrText);
    } catch (const std::exception &) {
        return false;
    }
}

bool DocumentPart::wdfPutTextBoxEx(
    int Item, int LineSpace, int FontSize, const QString &FontName, int Alignment, const QString &StrText)
{
    const auto gate = EnterDocument();
    return putFormatted(d->FwdfFileOpened, documentOf(d->FwdfWordDoc), d->FwdfShape, byIndex(Item), LineSpace, FontSize,
        FontName, Alignment, StrText);
}

bool DocumentPart::wdfPutTextBoxExSP(
    const QString &Item, int LineSpace, int FontSize, const QString &FontName, int Alignment, const QString &StrText)
{
    const auto gate = EnterDocument();
    return putFormatted(d->FwdfFileOpened, documentOf(d->FwdfWordDoc), d->FwdfShape, byName(Item), LineSpace, FontSize,
        FontName, Alignment, StrText);
}

QString DocumentPart::wdfGetTextBoxText(int Item)
{
    try {
        const auto gate = EnterDocument();
        return getText(d->FwdfFileOpened, documentOf(d->FwdfWordDoc), d->FwdfShape, byIndex(Item));
    } catch (const std::exception &) {
        return QString();
    }
}

QString DocumentPart::wdfGetTextBoxTextSP(const QString &Item)
{
    try {
        const auto gate = EnterDocument();
        return getText(d->FwdfFileOpened, documentOf(d->FwdfWordDoc), d->FwdfShape, byName(Item));
    } catch (const std::exception &) {
        return QString();
    }
}

// ---- queued writes: the same writes on the queue's worker, through the
// worker's own handle on the document (the part's handles and current shape
// are its own thread's).

namespace {
// A queued write leaves the document's saved state as it found it: field
// changes alone never count as unsaved work, while a change the user made in
// the document itself still does, also one made during the write (the hold
// marks it afterwards). Kept per write, so that a write that fails cannot
// leave the document unable to count the user's changes.
class SavedStateKept {
public:
    SavedStateKept(const engine::Word::Document &doc, std::shared_ptr<SavedStateHold> hold)
        : m_doc(doc), m_hold(std::move(hold))
    {
        if (m_doc.isNull())
            return;
        // Counted from before the engine is asked: a key it takes meanwhile
        // already falls inside.
        m_hold->begin();
        try {
            m_doc.KeepSavedState(true);
        } catch (...) {
            m_hold->end();
            throw;
        }
        m_held = true;
    }
    ~SavedStateKept()
    {
        if (!m_held)
            return;
        // Ended after the engine lets go, so that a key it takes until then
        // still counts; ended also when the engine went, or every later mark
        // would be kept back.
        try {
            m_doc.KeepSavedState(false);
        } catch (const std::exception &) {
            // The engine went, and the document with it.
        }
        if (!m_hold->end())
            return;
        try {
            m_doc.setSaved(false);
        } catch (const std::exception &) {
            // As above.
        }
    }
    SavedStateKept(const SavedStateKept &) = delete;
    SavedStateKept &operator=(const SavedStateKept &) = delete;

private:
    engine::Word::Document m_doc;
    std::shared_ptr<SavedStateHold> m_hold;
    bool m_held = false;
};
} // namespace

void DocumentPart::MarkUserEdit()
{
    if (!d->FwdfFileOpened)
        return;
    d->m_textBoxQueue->put(
        QStringLiteral("user edit"), [doc = d->WorkerDocument(), hold = d->m_savedStateHold]() mutable {
            try {
                if (!doc.isNull() && hold->takePending())
                    doc.setSaved(false);
            } catch (const std::exception &) {
                // The engine went with the document; its end is told on its own.
            }
        });
}

void DocumentPartPrivate::QueueBoxWrite(const QString &key, TextBoxQueue::Job job)
{
    if (m_queuedChange)
        m_queuedChange->emplace_back(key, std::move(job));
    else
        m_textBoxQueue->put(key, std::move(job));
}

void DocumentPart::wdfQueueTextBoxChange(const std::function<void()> &writes)
{
    if (d->m_queuedChange) {
        writes();
        return;
    }
    d->m_queuedChange.emplace();
    // Whatever was queued goes to the worker, also when the writes stop early.
    const auto hand = qScopeGuard([this] {
        std::vector<TextBoxQueue::Write> change = std::move(*d->m_queuedChange);
        d->m_queuedChange.reset();
        d->m_textBoxQueue->put(std::move(change));
    });
    writes();
}

void DocumentPart::wdfQueueTextBox(int Item, const QString &StrText)
{
    if (!d->FwdfFileOpened)
        return;
    d->QueueBoxWrite(
        QStringLiteral("box %1").arg(Item), [doc = d->WorkerDocument(), hold = d->m_savedStateHold, Item, StrText] {
            const SavedStateKept kept(doc, hold);
            Shape found;
            putPlain(true, doc, found, byIndex(Item), StrText);
        });
}

void DocumentPart::wdfQueueTextBoxEx(
    int Item, int LineSpace, int FontSize, const QString &FontName, int Alignment, const QString &StrText)
{
    if (!d->FwdfFileOpened)
        return;
    d->QueueBoxWrite(QStringLiteral("box %1").arg(Item),
        [doc = d->WorkerDocument(), hold = d->m_savedStateHold, Item, LineSpace, FontSize, FontName, Alignment,
            StrText] {
            const SavedStateKept kept(doc, hold);
            Shape found;
            putFormatted(true, doc, found, byIndex(Item), LineSpace, FontSize, FontName, Alignment, StrText);
        });
}

} // namespace wordhost

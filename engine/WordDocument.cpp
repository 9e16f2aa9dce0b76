/*
 * Implements the document handle on top of the engine's UNO model. A handle shares an Impl holding
 * the session and the model; the methods that talk to the engine first check that the Impl exists,
 * then call live() on it, and make their UNO calls inside guarded(). Close ends this by clearing
 * the model, which every handle sharing that Impl sees.
 */
#include "WordDocument.h"
#include "uno/Access.h"
#include "uno/DocumentImpl.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <QFileInfo>
#include <QUrl>

namespace engine {

using namespace uno;
using namespace uno::css;

Word::Document uno::makeDocument(const std::shared_ptr<UnoSession> &s, const Reference<frame::XModel> &m)
{
    Word::Document doc;
    Access::d(doc) = std::make_shared<Word::Document::Impl>();
    Access::d(doc)->session = s;
    Access::d(doc)->model = m;
    return doc;
}

namespace {
// Turns a handle without a document into an EngineError instead of a null dereference.
const Word::Document::Impl &impl(const std::shared_ptr<Word::Document::Impl> &d)
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    return *d;
}
} // namespace

// Gives a new Impl on the same model, so a Close through one handle does not clear the model held
// by the other.
Word::Document Word::Document::Separate() const
{
    const auto &i = impl(d);
    return makeDocument(i.session.lock(), i.model);
}

bool Word::Document::Saved() const
{
    const auto &i = impl(d);
    i.live();
    return guarded([&] { return !Reference<util::XModifiable>(i.model, UNO_QUERY_THROW)->isModified(); });
}

void Word::Document::setSaved(bool saved)
{
    const auto &i = impl(d);
    i.live();
    guarded([&] { Reference<util::XModifiable>(i.model, UNO_QUERY_THROW)->setModified(!saved); });
}

QString Word::Document::Name() const
{
    const auto &i = impl(d);
    i.live();
    return guarded([&] {
        // The file name as stored; the engine's title for a document not yet saved.
        const rtl::OUString url = i.model->getURL();
        if (!url.isEmpty())
            return QFileInfo(QUrl(toQ(url)).toLocalFile()).fileName();
        return toQ(Reference<frame::XTitle>(i.model, UNO_QUERY_THROW)->getTitle());
    });
}

// A document without a URL has no path yet, so its name stands in.
QString Word::Document::FullName() const
{
    const auto &i = impl(d);
    i.live();
    const QString url = guarded([&] { return toQ(i.model->getURL()); });
    return url.isEmpty() ? Name() : QUrl(url).toLocalFile();
}

// Only an explicit wdSaveChanges stores; no argument or any other value discards the changes.
void Word::Document::Close(std::optional<int> saveChanges)
{
    const auto &i = impl(d);
    auto s = i.live();
    guarded([&] {
        Reference<util::XModifiable> mod(i.model, UNO_QUERY_THROW);
        if (saveChanges && *saveChanges == Word::wdSaveChanges && mod->isModified())
            Reference<frame::XStorable>(i.model, UNO_QUERY_THROW)->store();
        // Must follow the store, which depends on the modified flag, and precede suspend, which
        // may ask the user about unsaved changes.
        mod->setModified(false);
        // Closing the model would dispose the frame, our main window with it:
        // take the document out of the frame first.
        auto frame = s->frame();
        auto controller = i.model->getCurrentController();
        if (controller.is())
            controller->suspend(true);
        // Emptied only if the frame still shows this document's controller; another document
        // loaded there stays.
        if (frame.is() && frame->getController() == controller)
            frame->setComponent(nullptr, nullptr);
        Reference<util::XCloseable>(i.model, UNO_QUERY_THROW)->close(true);
    });
    d->model.clear();
}

Word::Document TWordDocument::document() const
{
    if (m_doc.isNull())
        throw EngineError(QStringLiteral("文書に接続していません．"));
    return m_doc;
}

} // namespace engine

#include "engine/model/WordDocument.h"
#include "engine/uno/Access.h"
#include "engine/uno/Callback.h"
#include "engine/uno/DocumentImpl.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XModifiable2.hpp>
#include <com/sun/star/util/XModifyBroadcaster.hpp>
#include <com/sun/star/util/XModifyListener.hpp>
#include <cppuhelper/implbase1.hxx>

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
const Word::Document::Impl &impl(const std::shared_ptr<Word::Document::Impl> &d)
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    return *d;
}
} // namespace

Word::Document Word::Document::Separate() const
{
    const auto &i = impl(d);
    return makeDocument(i.session.lock(), i.model);
}

namespace {
// Follows the engine's reports that the document's modified state changed:
// each is read at once (a nested call, answered by the engine's thread that is
// reporting, so it waits for nothing), and a report that cannot be read makes
// the state unknown.
class SavedStateWatch : public cppu::WeakImplHelper1<util::XModifyListener> {
public:
    void SAL_CALL modified(const lang::EventObject &e) override
    {
        const EngineCall call(this);
        std::optional<bool> saved;
        try {
            if (Reference<util::XModifiable> m{e.Source, UNO_QUERY}; m.is())
                saved = !m->isModified();
        } catch (const uno::Exception &) {
            // Unknown: the next question goes to the engine.
        }
        changed(saved);
    }
    void SAL_CALL disposing(const lang::EventObject &) override
    {
        const EngineCall call(this);
        changed(std::nullopt);
    }

protected:
    explicit SavedStateWatch(std::shared_ptr<Word::Document::Impl::SavedState> state) : m_state(std::move(state)) {}

private:
    void changed(std::optional<bool> saved)
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->changes;
        if (saved) {
            m_state->knownAt = m_state->changes;
            m_state->saved = *saved;
        }
    }
    std::shared_ptr<Word::Document::Impl::SavedState> m_state;
};

// Has the engine report changes of the saved state from now on; returns the
// count of reports before the question or change that follows.
std::uint64_t watchSavedState(const Word::Document::Impl &i)
{
    auto &state = *i.savedState;
    {
        std::lock_guard lock(state.mutex);
        if (state.watched)
            return state.changes;
    }
    Reference<util::XModifyBroadcaster>(i.model, UNO_QUERY_THROW)
        ->addModifyListener(Reference<util::XModifyListener>(makeCallback<SavedStateWatch>(i.savedState).get()));
    std::lock_guard lock(state.mutex);
    state.watched = true;
    return state.changes;
}

// Keeps what was read or set, unless the engine reported a change meanwhile
// (its report, read after the change, then stands).
void remember(const Word::Document::Impl &i, std::uint64_t before, bool saved)
{
    auto &state = *i.savedState;
    std::lock_guard lock(state.mutex);
    if (state.changes == before) {
        state.knownAt = before;
        state.saved = saved;
    }
}
} // namespace

std::optional<bool> Word::Document::SavedAsKnown() const
{
    const auto &i = impl(d);
    i.live();
    std::lock_guard lock(i.savedState->mutex);
    if (i.savedState->watched && i.savedState->knownAt == i.savedState->changes)
        return i.savedState->saved;
    return std::nullopt;
}

bool Word::Document::Saved() const
{
    if (const auto known = SavedAsKnown())
        return *known;
    const auto &i = impl(d);
    return guarded([&] {
        const std::uint64_t before = watchSavedState(i);
        const bool saved = !Reference<util::XModifiable>(i.model, UNO_QUERY_THROW)->isModified();
        remember(i, before, saved);
        return saved;
    });
}

void Word::Document::setSaved(bool saved)
{
    const auto &i = impl(d);
    i.live();
    guarded([&] {
        const std::uint64_t before = watchSavedState(i);
        Reference<util::XModifiable>(i.model, UNO_QUERY_THROW)->setModified(!saved);
        remember(i, before, saved);
    });
}

void Word::Document::KeepSavedState(bool keep) const
{
    const auto &i = impl(d);
    i.live();
    guarded([&] {
        Reference<util::XModifiable2> m(i.model, UNO_QUERY_THROW);
        if (keep)
            m->disableSetModified();
        else
            m->enableSetModified();
    });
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

QString Word::Document::FullName() const
{
    const auto &i = impl(d);
    i.live();
    const QString url = guarded([&] { return toQ(i.model->getURL()); });
    return url.isEmpty() ? Name() : QUrl(url).toLocalFile();
}

void Word::Document::Close(std::optional<int> saveChanges)
{
    const auto &i = impl(d);
    auto s = i.live();
    guarded([&] {
        Reference<util::XModifiable> mod(i.model, UNO_QUERY_THROW);
        if (saveChanges && *saveChanges == Word::wdSaveChanges && mod->isModified())
            Reference<frame::XStorable>(i.model, UNO_QUERY_THROW)->store();
        mod->setModified(false);
        // Closing the model would dispose the frame, our main window with it:
        // take the document out of the frame first.
        auto frame = s->frame();
        auto controller = i.model->getCurrentController();
        if (controller.is())
            controller->suspend(true);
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

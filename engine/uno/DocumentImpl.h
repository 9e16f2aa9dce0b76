#pragma once
#include "engine/model/WordDocument.h"
#include "engine/uno/UnoSession.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include <cstdint>
#include <mutex>

namespace engine {

struct Word::Document::Impl {
    std::weak_ptr<uno::UnoSession> session;
    uno::Reference<uno::css::frame::XModel> model;

    // The document's saved state as last read or set, valid until the engine
    // reports a change of it: a busy engine (one laying out a long document)
    // answers a question only between its own steps, and the close asks.
    struct SavedState {
        std::mutex mutex;
        bool watched = false;       // the engine reports changes to us
        std::uint64_t changes = 0;  // reports so far
        std::uint64_t knownAt = ~std::uint64_t(0); // `changes` when `saved` was last read or set
        bool saved = false;
    };
    std::shared_ptr<SavedState> savedState = std::make_shared<SavedState>();

    std::shared_ptr<uno::UnoSession> live() const
    {
        auto s = session.lock();
        if (!s || !model.is())
            throw EngineError(QStringLiteral("文書はもう開かれていません．"));
        return s;
    }
};

namespace uno {
Word::Document makeDocument(const std::shared_ptr<UnoSession> &s, const Reference<css::frame::XModel> &m);
// Stores the document at path in the filter given; attach: the document then
// belongs to that file (Word's SaveAs), else a copy is written. filterData
// goes to the filter as its options.
void storeDocument(const Word::Document::Impl &doc, const QString &path, const QString &filterName, bool attach,
                   const Sequence<css::beans::PropertyValue> &filterData = {});
}

} // namespace engine

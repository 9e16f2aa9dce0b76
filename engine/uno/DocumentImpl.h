#pragma once
#include "../WordDocument.h"
#include "UnoSession.h"

#include <com/sun/star/frame/XModel.hpp>

namespace engine {

struct Word::Document::Impl {
    std::weak_ptr<uno::UnoSession> session;
    uno::Reference<uno::css::frame::XModel> model;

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
}

} // namespace engine

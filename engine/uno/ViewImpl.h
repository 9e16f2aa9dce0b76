#pragma once
// Private to the engine layer: what the window, selection and bookmark handles hold.
#include "engine/model/WordBookmarks.h"
#include "engine/model/WordSelection.h"
#include "engine/model/WordView.h"
#include "engine/uno/ShapeImpl.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>

#include <optional>

namespace engine {

// The engine's view of one document: its controller.
struct Word::ViewImpl {
    std::weak_ptr<uno::UnoSession> session;
    uno::Reference<uno::css::frame::XController> controller;

    uno::Reference<uno::css::frame::XController> live() const
    {
        uno::liveOrThrow(session);
        if (!controller.is())
            throw EngineError(QStringLiteral("文書のウィンドウがありません．"));
        return controller;
    }
    uno::Reference<uno::css::beans::XPropertySet> settings() const;
    uno::Reference<uno::css::text::XTextViewCursor> cursor() const;
};

struct Word::BookmarksImpl {
    std::weak_ptr<uno::UnoSession> session;
    uno::Reference<uno::css::frame::XModel> model;
    // The range Add marks when it is given none (a range's own collection).
    std::optional<Word::Range> range;
};

namespace uno {
Word::Window makeWindow(const std::weak_ptr<UnoSession> &s, const Reference<css::frame::XController> &c);
Word::Bookmarks makeBookmarks(const std::weak_ptr<UnoSession> &s, const Reference<css::frame::XModel> &m,
                              const std::optional<Word::Range> &range = std::nullopt);
} // namespace uno

} // namespace engine

#pragma once
// The engine's interfaces that carry the deprecated mark but are still the
// only way to do these things in a text document. Each call goes through here,
// so that the mark is silenced for these calls alone and any other deprecated
// call still warns.
#include "engine/uno/UnoBase.h"

#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XTopWindowListener.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/lang/XSingleServiceFactory.hpp>

#include <vector>

namespace engine::uno::deprecated {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// A text document has exactly one draw page, and only this supplier hands it
// out (the plural one belongs to drawings and presentations).
inline Reference<css::drawing::XDrawPage> drawPageOf(const Reference<css::uno::XInterface> &document)
{
    return Reference<css::drawing::XDrawPageSupplier>(document, css::uno::UNO_QUERY_THROW)->getDrawPage();
}

// The shape's kind ("com.sun.star.drawing.TextShape" …): the service name the
// marked interface names as its successor is not offered by a text document's
// shapes.
inline rtl::OUString shapeTypeOf(const Reference<css::drawing::XShapeDescriptor> &shape)
{
    return shape->getShapeType();
}

// The toolkit's top windows and their comings and goings: the engine's own
// dialogs are found nowhere else. The engine walks its list of top windows
// without its lock, so the list is read only when the engine is being ended;
// while it runs, the comings and goings name the dialogs.
inline std::vector<Reference<css::awt::XTopWindow>> topWindowsOf(const Reference<css::awt::XExtendedToolkit> &toolkit)
{
    std::vector<Reference<css::awt::XTopWindow>> windows;
    for (sal_Int32 i = toolkit->getTopWindowCount() - 1; i >= 0; --i)
        windows.push_back(toolkit->getTopWindow(i));
    return windows;
}
inline void addTopWindowListener(const Reference<css::awt::XExtendedToolkit> &toolkit,
                                 const Reference<css::awt::XTopWindowListener> &listener)
{
    toolkit->addTopWindowListener(listener);
}
inline void removeTopWindowListener(const Reference<css::awt::XExtendedToolkit> &toolkit,
                                    const Reference<css::awt::XTopWindowListener> &listener)
{
    toolkit->removeTopWindowListener(listener);
}

// The task creator makes a frame with its container window in one step; its
// only interface is the marked factory.
inline Reference<css::uno::XInterface> createWithArguments(const Reference<css::lang::XSingleServiceFactory> &factory,
                                                          const css::uno::Sequence<css::uno::Any> &args)
{
    return factory->createInstanceWithArguments(args);
}

#pragma GCC diagnostic pop

} // namespace engine::uno::deprecated

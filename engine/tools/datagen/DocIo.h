#pragma once
#include "engine/uno/UnoBase.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include <QString>
#include <initializer_list>
#include <utility>

namespace engine::uno { class UnoSession; }

// Creating, loading, storing and closing the documents the generator makes, and
// the few conversions every step needs.
namespace datagen {

namespace css = ::com::sun::star;
using engine::uno::Reference;
using engine::uno::UnoSession;

inline sal_Int32 mm100(double mm) // the engine's length unit: hundredths of a millimetre
{
    return sal_Int32(mm * 100.0 + (mm < 0 ? -0.5 : 0.5));
}

QString fileUrl(const QString &path);
void setProps(const Reference<css::uno::XInterface> &object,
              std::initializer_list<std::pair<const char *, css::uno::Any>> values);
template <class T>
T getProp(const Reference<css::uno::XInterface> &object, const char *name)
{
    return engine::uno::guarded([&] {
        Reference<css::beans::XPropertySet> ps(object, css::uno::UNO_QUERY_THROW);
        T value{};
        ps->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= value;
        return value;
    });
}

// A document open in the engine, closed when the handle goes.
class OpenDoc {
public:
    OpenDoc() = default;
    explicit OpenDoc(Reference<css::lang::XComponent> c) : m_component(std::move(c)) {}
    ~OpenDoc() { close(); }
    OpenDoc(OpenDoc &&o) noexcept : m_component(std::move(o.m_component)) { o.m_component.clear(); }
    OpenDoc &operator=(OpenDoc &&o) noexcept;
    OpenDoc(const OpenDoc &) = delete;
    OpenDoc &operator=(const OpenDoc &) = delete;

    bool isNull() const { return !m_component.is(); }
    Reference<css::lang::XComponent> component() const { return m_component; }
    Reference<css::text::XTextDocument> text() const; // throws EngineError
    void close() noexcept;

private:
    Reference<css::lang::XComponent> m_component;
};

OpenDoc newTextDocument(UnoSession &session);
// Read-only, hidden, never asking: a question the engine would put to the user
// goes to handler, or is answered "abort" when there is none.
OpenDoc loadDocument(UnoSession &session, const QString &path,
                     const Reference<css::task::XInteractionHandler> &handler = {},
                     const QString &password = {});
// Writes a copy in the given engine filter ("MS Word 97" for .doc: without a
// filter name the engine writes its own format whatever the extension says).
void storeCopy(const OpenDoc &doc, const QString &path, const QString &filter, const QString &password = {},
               const css::uno::Sequence<css::beans::PropertyValue> &filterData = {});

} // namespace datagen

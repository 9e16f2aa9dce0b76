#pragma once
// Private to the engine layer: the one place the engine's C++ interface is included from.
#include "engine/EngineError.h"

#include <QString>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <rtl/ustring.hxx>

#include <initializer_list>
#include <utility>

namespace engine::uno {

namespace css = ::com::sun::star;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using css::uno::Any;
using css::uno::Exception;
using css::uno::RuntimeException;
using css::uno::XComponentContext;

template <class T>
Sequence<T> seq(std::initializer_list<T> items)
{
    return Sequence<T>(items.begin(), sal_Int32(items.size()));
}

inline rtl::OUString toOU(const QString &s)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), s.size());
}

inline QString toQ(const rtl::OUString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength());
}

inline css::beans::PropertyValue prop(const char *name, const css::uno::Any &value)
{
    css::beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// Runs f, turning every engine exception into the layer's own error type.
template <class F>
auto guarded(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const css::lang::DisposedException &) {
        // The engine's own text names only its source lines: the user reads why.
        throw EngineError(QStringLiteral("ワードプロセッサとの接続が切れました．"));
    } catch (const css::uno::Exception &e) {
        throw EngineError(e.Message.isEmpty() ? QStringLiteral("ワードプロセッサがエラーを返しました．")
                                              : toQ(e.Message));
    }
}

} // namespace engine::uno

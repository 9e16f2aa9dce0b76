/*
 * Opens, loads, stores and closes documents in the engine for the generator's steps. Both ways to
 * get a document build an argument list and go through load(), which hands the component to an
 * OpenDoc; from then on that handle owns it and closes it when it is destroyed or reassigned.
 * loadDocument passes an empty handle on to its caller, while newTextDocument turns one into an
 * EngineError.
 */
#include "DocIo.h"
#include "engine/process/LockFile.h"

#include "engine/uno/UnoSession.h"

#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QUrl>
#include <vector>

namespace datagen {

using namespace css;
using engine::EngineError;
using engine::uno::guarded;
using engine::uno::prop;
using engine::uno::Sequence;
using engine::uno::toOU;
using engine::uno::UNO_QUERY;
using engine::uno::UNO_QUERY_THROW;

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Properties are set one by one in list order, so a throw at one leaves those before it changed.
// The names must be ASCII.
void setProps(const Reference<uno::XInterface> &object,
              std::initializer_list<std::pair<const char *, uno::Any>> values)
{
    guarded([&] {
        Reference<beans::XPropertySet> ps(object, UNO_QUERY_THROW);
        for (const auto &[name, value] : values)
            ps->setPropertyValue(rtl::OUString::createFromAscii(name), value);
    });
}

OpenDoc &OpenDoc::operator=(OpenDoc &&o) noexcept
{
    // The document held so far is closed first, or it would stay open in the engine with no
    // handle. Moving onto itself is skipped, since close() would end the very document to be kept.
    if (this != &o) {
        close();
        m_component = std::move(o.m_component);
        o.m_component.clear();
    }
    return *this;
}

Reference<text::XTextDocument> OpenDoc::text() const
{
    // The query gives an empty reference both for an empty handle and for a component of another
    // kind, so one test covers both.
    Reference<text::XTextDocument> t(m_component, UNO_QUERY);
    if (!t.is())
        throw EngineError(QStringLiteral("文書が開いていないか、文章ドキュメントではありません。"));
    return t;
}

void OpenDoc::close() noexcept
{
    if (!m_component.is())
        return;
    try {
        Reference<util::XCloseable> c(m_component, UNO_QUERY);
        // With true, a party that vetoes the close takes over the duty to close the document
        // later. A component without XCloseable is disposed instead.
        if (c.is())
            c->close(true);
        else
            m_component->dispose();
    } catch (const uno::Exception &) {
        // The engine is gone or refuses: ending the engine closes it anyway.
    }
    m_component.clear();
}

namespace {

OpenDoc load(UnoSession &session, const rtl::OUString &url, const std::vector<beans::PropertyValue> &args)
{
    return guarded([&] {
        Reference<frame::XComponentLoader> loader(session.desktop(), UNO_QUERY_THROW);
        const Sequence<beans::PropertyValue> s(args.data(), sal_Int32(args.size()));
        return OpenDoc(loader->loadComponentFromURL(url, "_blank", 0, s));
    });
}

} // namespace

OpenDoc newTextDocument(UnoSession &session)
{
    OpenDoc doc = load(session, "private:factory/swriter", {prop("Hidden", uno::Any(true))});
    if (doc.isNull())
        throw EngineError(QStringLiteral("新しい文書を作成できません。"));
    return doc;
}

OpenDoc loadDocument(UnoSession &session, const QString &path,
                     const Reference<task::XInteractionHandler> &handler, const QString &password)
{
    // A lock left by an engine that was killed would make the engine refuse the file.
    engine::LockFile::removeIfStale(path);
    std::vector<beans::PropertyValue> args{prop("Hidden", uno::Any(true))};
    if (handler.is())
        args.push_back(prop("InteractionHandler", uno::Any(handler)));
    if (!password.isEmpty())
        args.push_back(prop("Password", uno::Any(toOU(password))));
    return load(session, toOU(fileUrl(path)), args);
}

void storeCopy(const OpenDoc &doc, const QString &path, const QString &filter, const QString &password,
               const Sequence<beans::PropertyValue> &filterData)
{
    guarded([&] {
        Reference<frame::XStorable> storable(doc.component(), UNO_QUERY_THROW);
        std::vector<beans::PropertyValue> args{prop("FilterName", uno::Any(toOU(filter))),
                                               prop("Overwrite", uno::Any(true))};
        if (!password.isEmpty())
            args.push_back(prop("Password", uno::Any(toOU(password))));
        if (filterData.hasElements())
            args.push_back(prop("FilterData", uno::Any(filterData)));
        // storeToURL writes a copy and leaves the document's own location as it was; storeAsURL
        // would move it to the new file.
        storable->storeToURL(toOU(fileUrl(path)), Sequence<beans::PropertyValue>(args.data(), sal_Int32(args.size())));
    });
}

} // namespace datagen

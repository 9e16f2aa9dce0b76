/*
 * Builds Writer documents whose shapes have known names, texts and drawing order, and swaps a
 * shape in a document that is already open. The two writers follow one path: each starts a session
 * of its own, loads a hidden empty document, adds shapes through Builder, stores the result,
 * closes the document and quits the session. The order of the add calls is itself test data,
 * because it fixes the index each shape is later expected at. replaceFromOutside starts no
 * session; it works on the caller's model from a second thread and reuses Builder without
 * resetting the text.
 */
#include "ShapeFixture.h"
#include "engine/uno/Access.h"
#include "engine/uno/DocumentImpl.h"
#include "engine/uno/UnoSession.h"
#include "engine/uno/DeprecatedCalls.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/SizeType.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFrame.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QUrl>
#include <exception>
#include <thread>

namespace shapefixture {

using namespace engine::uno;
using namespace engine::uno::css;

// writeShapeDocument reads this list by position and picks the service for each entry itself, so
// reordering or inserting an entry means changing its add calls too. 四角 and 枠C both hold text but
// start empty, while 線 can hold none.
QList<BodyShape> bodyShapes()
{
    return {
        {QStringLiteral("枠A"), true, QStringLiteral("あ")},
        {QStringLiteral("線"), false, {}},
        {QStringLiteral("枠B"), true, QStringLiteral("一行目\r二行目")},
        {QStringLiteral("四角"), true, {}},
        {QStringLiteral("枠C"), true, {}},
    };
}

// Listed in the order they are added: the first two go into the header, the third into the footer.
// writeShapeDocument picks them by position.
QStringList headerAndFooterShapes()
{
    return {QStringLiteral("見出し枠"), QStringLiteral("ヘッダー枠"), QStringLiteral("フッター線")};
}

namespace {

// Throws when the object has no property set. The name must be plain ASCII, as createFromAscii
// requires.
void set(const Reference<uno::XInterface> &o, const char *name, const Any &v)
{
    Reference<beans::XPropertySet>(o, UNO_QUERY_THROW)->setPropertyValue(rtl::OUString::createFromAscii(name), v);
}

class Builder {
public:
    // With fresh set, the body text is overwritten and the header and footer are switched on.
    // Without it the document is left as it is and header() and footer() return empty references,
    // so only a text the caller already has can be added to.
    Builder(const Reference<uno::XInterface> &doc, bool fresh)
        : m_factory(doc, UNO_QUERY_THROW), m_body(Reference<text::XTextDocument>(doc, UNO_QUERY_THROW)->getText())
    {
        if (!fresh)
            return;
        m_body->setString("本文");
        Reference<style::XStyleFamiliesSupplier> families(doc, UNO_QUERY_THROW);
        Reference<container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
        Reference<beans::XPropertySet> standard(pageStyles->getByName("Standard"), UNO_QUERY_THROW);
        // The header and footer must be on before their texts are fetched: while they are off the
        // style has no text to give, and the setString calls below would run on empty references.
        standard->setPropertyValue("HeaderIsOn", Any(true));
        standard->setPropertyValue("FooterIsOn", Any(true));
        standard->getPropertyValue("HeaderText") >>= m_header;
        standard->getPropertyValue("FooterText") >>= m_footer;
        m_header->setString("ヘッダー");
        m_footer->setString("フッター");
    }

    // Inserted objects go to the front: the order of the calls is the drawing order.
    void add(const Reference<text::XText> &where, const char *service, const QString &name, const QString &text,
             bool onPage = false)
    {
        // The document's own factory makes the shape, so that it can be inserted into that
        // document's text.
        Reference<drawing::XShape> s(m_factory->createInstance(rtl::OUString::createFromAscii(service)), UNO_QUERY_THROW);
        set(s, "AnchorType", Any(onPage ? text::TextContentAnchorType_AT_PAGE : text::TextContentAnchorType_AT_PARAGRAPH));
        // A page anchor needs a page number; page 1 exists in any document.
        if (onPage)
            set(s, "AnchorPageNo", Any(sal_Int16(1)));
        // A fixed size keeps a text frame from growing with its content.
        if (Reference<text::XTextFrame>(s, UNO_QUERY).is())
            set(s, "SizeType", Any(text::SizeType::FIX));
        else
            set(s, "Opaque", Any(true)); // in front of the text, with the frames: else below them all
        // In hundredths of a millimetre: 4000 by 1500 is 40 mm by 15 mm.
        s->setSize(awt::Size(4000, 1500));
        where->insertTextContent(where->getEnd(), Reference<text::XTextContent>(s, UNO_QUERY_THROW), false);
        Reference<container::XNamed>(s, UNO_QUERY_THROW)->setName(toOU(name));
        // Only text frames receive the text, and only after insertion has made them part of the
        // document. For lines and rectangles the argument is ignored.
        if (auto frame = Reference<text::XTextFrame>(s, UNO_QUERY); frame.is())
            frame->getText()->setString(toOU(text));
    }

    Reference<text::XText> body() const { return m_body; }
    Reference<text::XText> header() const { return m_header; }
    Reference<text::XText> footer() const { return m_footer; }

private:
    Reference<lang::XMultiServiceFactory> m_factory;
    Reference<text::XText> m_body;
    // Set only when the Builder was made with fresh; the same holds for the footer.
    Reference<text::XText> m_header;
    Reference<text::XText> m_footer;
};

} // namespace

void writeShapeDocument(const QString &path)
{
    UnoSession session;
    session.start(true);
    guarded([&] {
        Reference<frame::XComponentLoader> loader(session.desktop(), UNO_QUERY_THROW);
        Reference<lang::XComponent> doc = loader->loadComponentFromURL(
            "private:factory/swriter", "_blank", 0, seq<beans::PropertyValue>({prop("Hidden", Any(true))}));
        Builder b(doc, true);
        const auto body = bodyShapes();
        const auto others = headerAndFooterShapes();
        // Header and footer objects are mixed in on purpose. 枠B is the fifth object added but the
        // third of the body, so code that counts header objects gets 5 where 3 is expected.
        b.add(b.header(), "com.sun.star.drawing.RectangleShape", others[0], {});
        b.add(b.body(), "com.sun.star.text.TextFrame", body[0].name, body[0].text);
        b.add(b.header(), "com.sun.star.text.TextFrame", others[1], QStringLiteral("ヘッダーの枠"));
        b.add(b.body(), "com.sun.star.drawing.LineShape", body[1].name, {});
        b.add(b.body(), "com.sun.star.text.TextFrame", body[2].name, body[2].text);
        b.add(b.body(), "com.sun.star.drawing.RectangleShape", body[3].name, {});
        b.add(b.footer(), "com.sun.star.drawing.LineShape", others[2], {});
        // The one shape anchored to the page instead of a paragraph, so both kinds of anchor occur
        // in the body.
        b.add(b.body(), "com.sun.star.text.TextFrame", body[4].name, body[4].text, true);
        // writer8 is the OpenDocument text filter, which keeps shape names. An existing file at
        // the path is replaced.
        Reference<frame::XStorable>(doc, UNO_QUERY_THROW)
            ->storeToURL(toOU(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)),
                         seq<beans::PropertyValue>({prop("FilterName", Any(rtl::OUString("writer8"))),
                                                    prop("Overwrite", Any(true))}));
        Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    });
    session.quit();
}

// Serves as both the name and the content of a frame, so a test can work out either from the
// index.
QString frameText(int index)
{
    return QStringLiteral("枠%1").arg(index);
}

void writeFramesWithLine(const QString &path, int count, int lineAt)
{
    UnoSession session;
    session.start(true);
    guarded([&] {
        Reference<frame::XComponentLoader> loader(session.desktop(), UNO_QUERY_THROW);
        Reference<lang::XComponent> doc = loader->loadComponentFromURL(
            "private:factory/swriter", "_blank", 0, seq<beans::PropertyValue>({prop("Hidden", Any(true))}));
        Builder b(doc, true);
        // The line uses up its number: count 5 and lineAt 3 give 枠1, 枠2, 線3, 枠4, 枠5. A lineAt
        // outside 1 to count gives frames only.
        for (int i = 1; i <= count; ++i) {
            if (i == lineAt)
                b.add(b.body(), "com.sun.star.drawing.LineShape", QStringLiteral("線%1").arg(i), {});
            else
                b.add(b.body(), "com.sun.star.text.TextFrame", frameText(i), frameText(i));
        }
        Reference<frame::XStorable>(doc, UNO_QUERY_THROW)
            ->storeToURL(toOU(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)),
                         seq<beans::PropertyValue>({prop("FilterName", Any(rtl::OUString("writer8"))),
                                                    prop("Overwrite", Any(true))}));
        Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    });
    session.quit();
}

// Blocks until the swap is done. The new frame goes to the front instead of taking the old place:
// replacing 枠A in the document of writeShapeDocument moves 線 from index 2 to 1 and puts the new
// frame at 5.
void replaceFromOutside(const engine::Word::Document &doc, const QString &removed, const QString &added)
{
    // An exception leaving a thread's function would end the program, so it is carried over here
    // and thrown again in the caller's thread. The join orders the write before the read, so no
    // lock is needed.
    std::exception_ptr failure;
    std::thread outside([&] {
        try {
            guarded([&] {
                Reference<drawing::XDrawPage> page = engine::uno::deprecated::drawPageOf(engine::uno::Access::d(doc)->model);
                for (sal_Int32 i = 0; i < page->getCount(); ++i) {
                    // A plain query, so that an object without a name is skipped instead of ending
                    // the search.
                    Reference<container::XNamed> named(page->getByIndex(i), UNO_QUERY);
                    if (named.is() && named->getName() == toOU(removed)) {
                        Reference<lang::XComponent>(named, UNO_QUERY_THROW)->dispose();
                        Reference<text::XTextDocument> text(engine::uno::Access::d(doc)->model, UNO_QUERY_THROW);
                        // Passing false matters: a fresh Builder would overwrite the body text of
                        // the open document.
                        Builder(text, false).add(text->getText(), "com.sun.star.text.TextFrame", added, added);
                        // Leaves at the first match, since the page's count and indexes have just
                        // changed under the loop. The throw below is therefore reached only when
                        // no shape has the name, and then nothing was altered.
                        return;
                    }
                }
                throw engine::EngineError(QStringLiteral("no shape ") + removed);
            });
        } catch (...) {
            failure = std::current_exception();
        }
    });
    outside.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace shapefixture

/*
 * Builds Writer documents through UNO and stores them as ODF text. The public writers each hand a
 * build function to one shared routine, which starts an engine session, creates a hidden document,
 * runs the build, then stores, closes and quits. The build functions only add at the end of the
 * body, so the order of their calls is the order of the text. The long bookmark and the first
 * insertable paragraph come from the same source as the strings returned to callers, so the
 * documents and the expected values stay in step.
 */
#include "TextFixture.h"
#include "engine/uno/UnoSession.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QUrl>
#include <functional>

namespace textfixture {

using namespace engine::uno;
using namespace engine::uno::css;

namespace {

// The build function works on the live document between loading and storing, and must be done with
// it when it returns, because the document is closed straight after the store.
void writeWith(const QString &path, const std::function<void(const Reference<lang::XComponent> &)> &build)
{
    UnoSession session;
    session.start(true);
    guarded([&] {
        Reference<frame::XComponentLoader> loader(session.desktop(), UNO_QUERY_THROW);
        Reference<lang::XComponent> doc = loader->loadComponentFromURL(
            "private:factory/swriter", "_blank", 0, seq<beans::PropertyValue>({prop("Hidden", Any(true))}));
        build(doc);
        Reference<frame::XStorable>(doc, UNO_QUERY_THROW)
            ->storeToURL(toOU(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)),
                         seq<beans::PropertyValue>({prop("FilterName", Any(rtl::OUString("writer8"))),
                                                    prop("Overwrite", Any(true))}));
        Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    });
    session.quit();
}

// Appends text at the end of the body; the cursor then covers it.
Reference<text::XTextCursor> append(const Reference<text::XText> &body, const QString &s)
{
    // The cursor starts collapsed at the end, and setString widens it over the new text alone.
    // That is what lets callers bookmark or format just the piece they added.
    auto c = body->createTextCursorByRange(body->getEnd());
    c->setString(toOU(s));
    return c;
}

// The break goes in at the very end, so the next append lands in the new, empty paragraph.
void paragraph(const Reference<text::XText> &body)
{
    body->insertControlCharacter(body->getEnd(), text::ControlCharacter::PARAGRAPH_BREAK, false);
}

// The bookmark spans whatever the cursor covers, across paragraph breaks too. The name is read as
// UTF-8 because callers pass Japanese literals.
void mark(const Reference<lang::XComponent> &doc, const Reference<text::XTextCursor> &where, const char *name)
{
    Reference<text::XTextContent> bm(Reference<lang::XMultiServiceFactory>(doc, UNO_QUERY_THROW)
                                         ->createInstance("com.sun.star.text.Bookmark"),
                                     UNO_QUERY_THROW);
    Reference<container::XNamed>(bm, UNO_QUERY_THROW)->setName(rtl::OUString::fromUtf8(name));
    where->getText()->insertTextContent(where.get(), bm, true);
}

// Nine characters repeated 30 times make 270.
const QString LongFirst = QStringLiteral("長い段落の一つ目。").repeated(30);
const QString LongSecond = QStringLiteral("二つ目の段落で終わる。");

} // namespace

// 270 characters, one CR and 11 more: 282 in all. The CR stands for the paragraph break that the
// bookmark runs across.
QString longBookmarkText()
{
    return LongFirst + QLatin1Char('\r') + LongSecond;
}

QString insertableFirstParagraph()
{
    return QStringLiteral("挿入した文書の一段落目");
}

void writeFivePages(const QString &path)
{
    writeWith(path, [](const Reference<lang::XComponent> &doc) {
        auto body = Reference<text::XTextDocument>(doc, UNO_QUERY_THROW)->getText();
        Reference<style::XStyleFamiliesSupplier> families(doc, UNO_QUERY_THROW);
        Reference<container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
        Reference<beans::XPropertySet> standard(pageStyles->getByName("Standard"), UNO_QUERY_THROW);
        // The header has to be switched on before its text is fetched: while it is off the style
        // has none, and the reference below would stay empty.
        standard->setPropertyValue("HeaderIsOn", Any(true));
        Reference<text::XText> header;
        standard->getPropertyValue("HeaderText") >>= header;
        header->setString(toOU(QStringLiteral("見出し {氏名}")));

        append(body, QStringLiteral("頁1"));
        paragraph(body);
        append(body, QStringLiteral("宛名："));
        // Only the name is appended under the bookmark; the label before it and the text after it
        // are separate appends and stay outside.
        mark(doc, append(body, QStringLiteral("山田太郎")), "宛名");
        append(body, QStringLiteral(" 様 {氏名}"));
        paragraph(body);
        // Collapsed at the start of the first long paragraph, this cursor keeps its place while
        // the next paragraph is added, and is then stretched to the end of that one.
        auto longText = body->createTextCursorByRange(append(body, LongFirst)->getStart());
        paragraph(body);
        longText->gotoRange(append(body, LongSecond)->getEnd(), true);
        mark(doc, longText, "長文");
        paragraph(body);
        append(body, QStringLiteral("後の段落"));
        const QStringList pages = {
            QStringLiteral("$NAME$ と a.b と axb と ^p"),
            QStringLiteral("本文"),
            QStringLiteral("{氏名}"),
            QStringLiteral("終わり"),
        };
        // Page numbers run two ahead of the index: i = 0 writes 頁2 with the $NAME$ line, i = 2
        // writes 頁4 with the placeholder, i = 3 writes 頁5.
        for (int i = 0; i < pages.size(); ++i) {
            paragraph(body);
            auto c = append(body, QStringLiteral("頁%1").arg(i + 2));
            // The break belongs to the paragraph the cursor is in, so it is set on the page label,
            // after the paragraph call that separates it from the page before.
            Reference<beans::XPropertySet>(c, UNO_QUERY_THROW)->setPropertyValue("BreakType", Any(style::BreakType_PAGE_BEFORE));
            paragraph(body);
            append(body, pages[i]);
        }
    });
}

void writeInsertable(const QString &path)
{
    writeWith(path, [](const Reference<lang::XComponent> &doc) {
        auto body = Reference<text::XTextDocument>(doc, UNO_QUERY_THROW)->getText();
        append(body, insertableFirstParagraph());
        paragraph(body);
        append(body, QStringLiteral("二段落目"));
    });
}

} // namespace textfixture

/*
 * Writes the test documents and checks each by loading it back through the engine. Most write
 * functions build a document, fill it and store a copy as Word 97; the damaged one is cut from the
 * bytes of a valid file, which must exist beforehand. The matching check function loads the file
 * and throws EngineError at the first thing that is not as expected. Handlers that record the
 * engine's questions help to tell why a file was refused.
 */
#include "Fixtures.h"
#include "DrawObjects.h"
#include "FormLayout.h"
#include "PageSetup.h"
#include "engine/uno/RefusingInteractionHandler.h"

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/SizeType.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextFrame.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTableCursor.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include "engine/uno/TableImpl.h"

#include <QFile>
#include <rtl/ref.hxx>

namespace datagen {

using namespace css;
using engine::EngineError;
using engine::uno::guarded;
using engine::uno::toOU;
using engine::uno::toQ;
using engine::uno::UNO_QUERY_THROW;

namespace {

const QString kWord97 = QStringLiteral("MS Word 97");

// Reads the filter from the arguments the model carries, where the engine records the one it
// loaded with. Empty when there is none.
QString filterOf(const OpenDoc &doc)
{
    return guarded([&] {
        Reference<frame::XModel> model(doc.component(), UNO_QUERY_THROW);
        const auto args = model->getArgs();
        for (const auto &a : args) {
            rtl::OUString name;
            if (a.Name == "FilterName" && (a.Value >>= name))
                return toQ(name);
        }
        return QString();
    });
}

QString bodyText(const OpenDoc &doc)
{
    return guarded([&] { return toQ(doc.text()->getText()->getString()); });
}

// The result is never empty, so callers use it without a test. A failed load reports what the
// engine wanted to ask.
OpenDoc loadAsWord97(UnoSession &session, const QString &path, const QString &password = {})
{
    const auto asked = engine::uno::makeCallback<engine::uno::RefusingInteractionHandler>();
    OpenDoc doc = loadDocument(session, path, asked.get(), password);
    if (doc.isNull())
        throw EngineError(QStringLiteral("%1 を読み込めません（%2）").arg(path, asked->requests().join(QLatin1Char(','))));
    // The engine can detect a format from the content, so a file stored in another format could
    // load too; the filter name tells them apart.
    if (filterOf(doc) != kWord97)
        throw EngineError(QStringLiteral("%1 が Word 97 形式として読み込まれません（%2）").arg(path, filterOf(doc)));
    return doc;
}

// Refused: no document, whether the engine says so with an error or with nothing.
bool refused(UnoSession &session, const QString &path, const Reference<task::XInteractionHandler> &handler)
{
    try {
        // The handle is a temporary: a document that did load is closed again before this returns,
        // so the next attempt starts without it.
        return loadDocument(session, path, handler).isNull();
    } catch (const EngineError &) {
        return true;
    }
}

// An empty password gives a plain file, because storeCopy then passes no Password argument. The
// checks for both kinds of file compare the body with kPlainText again.
void writeText(UnoSession &session, const QString &path, const QString &password)
{
    OpenDoc doc = newTextDocument(session);
    setUpA4Portrait(doc, {35, 30, 30, 30});
    guarded([&] { doc.text()->getText()->setString(toOU(kPlainText)); });
    storeCopy(doc, path, kWord97, password);
}

} // namespace

void writeBlankDocument(UnoSession &session, const QString &path)
{
    OpenDoc doc = newTextDocument(session);
    setUpA4Portrait(doc, {35, 30, 30, 30});
    storeCopy(doc, path, kWord97);
}

void checkBlankDocument(UnoSession &session, const QString &path)
{
    OpenDoc doc = loadAsWord97(session, path);
    const auto style = firstPageStyle(doc);
    const sal_Int32 w = getProp<sal_Int32>(style, "Width"), h = getProp<sal_Int32>(style, "Height");
    // Each side may be off by half a millimetre, which leaves room for rounding. A width of 210 mm
    // is 21000 here, so 20950 to 21050 would pass.
    if (std::abs(w - mm100(kPageWidthMm)) > 50 || std::abs(h - mm100(kPageHeightMm)) > 50 || getProp<bool>(style, "IsLandscape"))
        throw EngineError(QStringLiteral("%1 が A4 縦ではありません（%2×%3）").arg(path).arg(w).arg(h));
    // Objects in headers and footers count too: blank means no body text and no shape anywhere on
    // the draw page.
    const DrawObjects objects = drawObjects(doc);
    if (!bodyText(doc).isEmpty() || !objects.body.isEmpty() || !objects.others.isEmpty())
        throw EngineError(QStringLiteral("%1 が空ではありません").arg(path));
}

void writePlainDocument(UnoSession &session, const QString &path)
{
    writeText(session, path, {});
}

void checkPlainDocument(UnoSession &session, const QString &path)
{
    OpenDoc doc = loadAsWord97(session, path);
    if (bodyText(doc) != kPlainText)
        throw EngineError(QStringLiteral("%1 の本文が違います：「%2」").arg(path, bodyText(doc)));
}

void writePasswordDocument(UnoSession &session, const QString &path)
{
    writeText(session, path, kFixturePassword);
}

void checkPasswordDocument(UnoSession &session, const QString &path)
{
    const auto asked = engine::uno::makeCallback<engine::uno::RefusingInteractionHandler>();
    if (!refused(session, path, asked.get()))
        throw EngineError(QStringLiteral("%1 がパスワードなしで読み込めてしまいます").arg(path));
    // A refusal alone proves little, as a broken file is refused too; the recorded request shows
    // that the engine got as far as asking for the password.
    if (!asked->asked(QStringLiteral("PasswordRequest")))
        throw EngineError(QStringLiteral("%1 でパスワードを尋ねられません（%2）").arg(path, asked->requests().join(QLatin1Char(','))));
    OpenDoc doc = loadAsWord97(session, path, kFixturePassword);
    if (bodyText(doc) != kPlainText)
        throw EngineError(QStringLiteral("%1 をパスワードで開いた本文が違います").arg(path));
}

void writeDamagedDocument(const QString &validDoc, const QString &path)
{
    QFile in(validDoc);
    if (!in.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("%1 を読めません").arg(validDoc));
    const QByteArray whole = in.readAll();
    QFile out(path);
    // Half the bytes, rounded down, are kept: 20001 bytes give 10000. The flush is part of the
    // test because QFile buffers writes, and a full disk may show only then.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(whole.left(whole.size() / 2)) < 0 || !out.flush())
        throw EngineError(QStringLiteral("%1 を書けません").arg(path));
}

void checkDamagedDocument(UnoSession &session, const QString &path)
{
    const auto asked = engine::uno::makeCallback<engine::uno::RefusingInteractionHandler>();
    if (!refused(session, path, asked.get()))
        throw EngineError(QStringLiteral("%1 が読み込めてしまいます（%2）").arg(path, asked->requests().join(QLatin1Char(','))));
    // Loaded without anyone to ask, the engine must refuse it as well.
    if (!refused(session, path, {}))
        throw EngineError(QStringLiteral("%1 が問い合わせなしで読み込めてしまいます").arg(path));
}

} // namespace datagen

// ---- the tables document

namespace datagen {

namespace {

using engine::uno::Any;
using engine::uno::UNO_QUERY;

// How one row of the first table looks; lookOf applies it to all three cells.
struct RowLook {
    const char *texts[3];
    sal_Int32 shading;
    bool bold, italic;
    float pt;
    sal_Int32 bottomWidth; // 1/100 mm
    sal_Int32 height;      // 1/100 mm, 0: grows with the text
};

// No two rows share a shading, size or line width. The widths 18, 35 and 53 are about 0.5, 1 and
// 1.5 pt. Only the last row has a fixed height, 12 mm.
const RowLook kPlainRows[] = {
    {{"A", "a", "甲"}, 0xFFF2CC, false, false, 10.5f, 18, 0},
    {{"B", "b", "乙"}, 0xE2EFDA, true, false, 12.0f, 35, 0},
    {{"C", "c", "丙"}, 0xDDEBF7, false, true, 14.0f, 53, 1200},
};

// Puts the lead-in text, a paragraph break and then the table at the end of body. The text also
// keeps two tables apart. initialize must come before the insertion, which needs a table of known
// size.
Reference<text::XTextTable> appendTable(const Reference<text::XText> &body, const Reference<lang::XMultiServiceFactory> &f,
                                        sal_Int32 rows, sal_Int32 cols, const QString &before)
{
    body->insertString(body->getEnd(), toOU(before), false);
    body->insertControlCharacter(body->getEnd(), text::ControlCharacter::PARAGRAPH_BREAK, false);
    Reference<text::XTextTable> t(f->createInstance("com.sun.star.text.TextTable"), UNO_QUERY_THROW);
    t->initialize(rows, cols);
    body->insertTextContent(body->getEnd(), Reference<text::XTextContent>(t, UNO_QUERY_THROW), false);
    return t;
}

void putCell(const Reference<text::XTextTable> &t, const rtl::OUString &name, const QString &s)
{
    Reference<text::XText>(t->getCellByName(name), UNO_QUERY_THROW)->setString(toOU(s));
}

void lookOf(const Reference<text::XTextTable> &t, sal_Int32 row, const RowLook &look)
{
    for (sal_Int32 col = 0; col < 3; ++col) {
        // Column first, then row: the reverse of the order that initialize takes.
        Reference<table::XCell> cell = Reference<table::XCellRange>(t, UNO_QUERY_THROW)->getCellByPosition(col, row);
        Reference<text::XText> txt(cell, UNO_QUERY_THROW);
        txt->setString(toOU(QString::fromUtf8(look.texts[col])));
        table::BorderLine2 line;
        line.Color = 0x000000;
        line.LineWidth = sal_uInt32(look.bottomWidth);
        line.OuterLineWidth = sal_Int16(look.bottomWidth);
        setProps(cell, {{"BackColor", Any(look.shading)}, {"BackTransparent", Any(false)}, {"BottomBorder", Any(line)}});
        // The cursor starts at the beginning of the cell and is stretched to its end, so it covers
        // the text only because setString came earlier.
        Reference<text::XTextCursor> c = txt->createTextCursor();
        c->gotoEnd(true);
        // The size is set for Western and Asian script separately; without CharHeightAsian, texts
        // such as 甲 would keep the default size.
        setProps(c, {{"CharWeight", Any(look.bold ? awt::FontWeight::BOLD : awt::FontWeight::NORMAL)},
                     {"CharPosture", Any(look.italic ? awt::FontSlant_ITALIC : awt::FontSlant_NONE)},
                     {"CharHeight", Any(look.pt)}, {"CharHeightAsian", Any(look.pt)}});
    }
    // The row's height is fixed only when one is given; with IsAutoHeight left on, the engine
    // would treat Height as a minimum.
    if (look.height > 0)
        setProps(Reference<uno::XInterface>(t->getRows()->getByIndex(row), UNO_QUERY_THROW),
                 {{"IsAutoHeight", Any(false)}, {"Height", Any(look.height)}});
}

void merge(const Reference<text::XTextTable> &t, const char *from, const char *to)
{
    Reference<text::XTextTableCursor> c = t->createCursorByCellName(rtl::OUString::createFromAscii(from));
    c->gotoCellByName(rtl::OUString::createFromAscii(to), true);
    c->mergeRange();
}

QStringList firstColumn(const Reference<text::XTextTable> &t)
{
    QStringList out;
    for (sal_Int32 row = 0; row < t->getRows()->getCount(); ++row) {
        // A cell covered by a merged one above it has no text.
        Reference<text::XText> cell(t->getCellByName(engine::uno::cellName(0, row)), UNO_QUERY);
        // The gap is kept as an empty string, so that the list has one entry for each row and
        // positions match row numbers.
        out << (cell.is() ? toQ(cell->getString()) : QString());
    }
    return out;
}

} // namespace

// Three tables stand in the body and a fourth in a text frame between the first two, which lets
// the check tell the body's tables from those elsewhere.
void writeTablesDocument(UnoSession &session, const QString &path)
{
    OpenDoc doc = newTextDocument(session);
    setUpA4Portrait(doc, {35, 30, 30, 30});
    guarded([&] {
        Reference<lang::XMultiServiceFactory> f(doc.component(), UNO_QUERY_THROW);
        Reference<text::XText> body = doc.text()->getText();
        body->setString(toOU(QStringLiteral("表の試験")));
        body->insertControlCharacter(body->getEnd(), text::ControlCharacter::PARAGRAPH_BREAK, false);

        auto plain = appendTable(body, f, 3, 3, QStringLiteral("一つ目の表"));
        for (sal_Int32 row = 0; row < 3; ++row)
            lookOf(plain, row, kPlainRows[row]);

        // A text frame holding a table of its own, anchored between the tables.
        body->insertString(body->getEnd(), toOU(QStringLiteral("枠の中の表")), false);
        Reference<text::XTextFrame> frame(f->createInstance("com.sun.star.text.TextFrame"), UNO_QUERY_THROW);
        setProps(frame, {{"AnchorType", Any(text::TextContentAnchorType_AT_PARAGRAPH)},
                         {"SizeType", Any(sal_Int16(text::SizeType::MIN))}});
        // 80 by 20 mm; with SizeType MIN the height is the least the frame takes, and it grows
        // with the table inside.
        Reference<drawing::XShape>(frame, UNO_QUERY_THROW)->setSize(awt::Size(8000, 2000));
        // The frame joins the body before anything goes into it, since its text belongs to the
        // document only from then on.
        body->insertTextContent(body->getEnd(), Reference<text::XTextContent>(frame, UNO_QUERY_THROW), false);
        Reference<text::XText> inFrame = frame->getText();
        Reference<text::XTextTable> framed(f->createInstance("com.sun.star.text.TextTable"), UNO_QUERY_THROW);
        framed->initialize(1, 2);
        inFrame->insertTextContent(inFrame->getEnd(), Reference<text::XTextContent>(framed, UNO_QUERY_THROW), false);
        putCell(framed, "A1", QStringLiteral("枠"));
        body->insertControlCharacter(body->getEnd(), text::ControlCharacter::PARAGRAPH_BREAK, false);

        auto blocks = appendTable(body, f, 5, 2, QStringLiteral("二つ目の表"));
        const char *names[] = {"見出し", "1上", "1下", "2上", "2下"};
        for (sal_Int32 row = 0; row < 5; ++row) {
            putCell(blocks, engine::uno::cellName(0, row), QString::fromUtf8(names[row]));
            putCell(blocks, engine::uno::cellName(1, row), QStringLiteral("値%1").arg(row + 1));
        }

        auto merged = appendTable(body, f, 3, 3, QStringLiteral("三つ目の表"));
        // The letter is counted up by code point, and the small kana lie between the large ones:
        // the columns read ア, ィ and イ, so C3 holds イ3.
        for (sal_Int32 row = 0; row < 3; ++row)
            for (sal_Int32 col = 0; col < 3; ++col)
                putCell(merged, engine::uno::cellName(col, row),
                        QStringLiteral("%1%2").arg(QChar(u'ア' + col)).arg(row + 1));
        // Merging B2 with C2 leaves the names in column A as they are, so A2 and A3 can still be
        // addressed afterwards.
        merge(merged, "B2", "C2");
        merge(merged, "A2", "A3");
    });
    storeCopy(doc, path, kWord97);
}

void checkTablesDocument(UnoSession &session, const QString &path)
{
    OpenDoc doc = loadAsWord97(session, path);
    guarded([&] {
        // The reading order of the body's tables: the tables supplier's order is not it.
        QList<QStringList> seen;
        // The enumeration yields paragraphs and tables in text order; paragraphs fail the query
        // and are skipped. The framed table belongs to the frame's text and does not turn up here.
        Reference<container::XEnumeration> e =
            Reference<container::XEnumerationAccess>(doc.text()->getText(), UNO_QUERY_THROW)->createEnumeration();
        while (e->hasMoreElements()) {
            Reference<text::XTextTable> t(e->nextElement(), UNO_QUERY);
            if (t.is())
                seen << firstColumn(t);
        }
        const QList<QStringList> expected = {
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
            {QStringLiteral("見出し"), QStringLiteral("1上"), QStringLiteral("1下"), QStringLiteral("2上"), QStringLiteral("2下")},
            {QStringLiteral("ア1"), QStringLiteral("ア2"), QStringLiteral("")},
        };
        if (seen.size() != 3 || seen[0] != expected[0] || seen[1] != expected[1])
            throw EngineError(QStringLiteral("%1 の表が違います：%2").arg(path).arg(seen.size()));
        Reference<text::XTextTablesSupplier> all(doc.component(), UNO_QUERY_THROW);
        // The supplier counts tables wherever they stand: three in the body and one in the frame
        // make four.
        if (all->getTextTables()->getElementNames().getLength() != 4)
            throw EngineError(QStringLiteral("%1 に枠の中の表がありません").arg(path));
    });
}

} // namespace datagen

/*
 * Produces small Word 97 fixture files and reads them back to prove that each has its intended
 * property: blank, plain text, password-protected or damaged. The writers build a document in the
 * engine and store a copy, except for the damaged one, which is made from the bytes of an existing
 * file. The checkers return quietly on success and throw EngineError on a mismatch, so each needs
 * its file written beforehand. Nothing is kept between calls; a handler passed into the load
 * collects the questions asked, which are then tested or quoted in the error.
 */
#include "Fixtures.h"
#include "DrawObjects.h"
#include "FormLayout.h"
#include "PageSetup.h"
#include "engine/uno/RefusingInteractionHandler.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>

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

// Looks for the import filter among the model's load arguments. Without a FilterName string the
// result is empty, so the comparison with kWord97 fails.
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

// Succeeds only when the file loads and its filter is kWord97, so a file that opens through
// another filter still fails. When no document comes back, the questions raised during the load go
// into the error text.
OpenDoc loadAsWord97(UnoSession &session, const QString &path, const QString &password = {})
{
    rtl::Reference<engine::uno::RefusingInteractionHandler> asked(new engine::uno::RefusingInteractionHandler);
    OpenDoc doc = loadDocument(session, path, asked.get(), password);
    if (doc.isNull())
        throw EngineError(QStringLiteral("%1 を読み込めません（%2）").arg(path, asked->requests().join(QLatin1Char(','))));
    if (filterOf(doc) != kWord97)
        throw EngineError(QStringLiteral("%1 が Word 97 形式として読み込まれません（%2）").arg(path, filterOf(doc)));
    return doc;
}

// Refused: no document, whether the engine says so with an error or with nothing.
bool refused(UnoSession &session, const QString &path, const Reference<task::XInteractionHandler> &handler)
{
    try {
        return loadDocument(session, path, handler).isNull();
    } catch (const EngineError &) {
        // Only EngineError counts as a refusal; an exception of another type passes on to the
        // caller.
        return true;
    }
}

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
    // Page sizes are in hundredths of a millimetre, so 50 allows half a millimetre each way: with
    // 21000 expected, 20950 to 21050 pass.
    if (std::abs(w - mm100(kPageWidthMm)) > 50 || std::abs(h - mm100(kPageHeightMm)) > 50 || getProp<bool>(style, "IsLandscape"))
        throw EngineError(QStringLiteral("%1 が A4 縦ではありません（%2×%3）").arg(path).arg(w).arg(h));
    const DrawObjects objects = drawObjects(doc);
    // Blank means no body text and also no drawing objects, in either of the two lists.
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
    rtl::Reference<engine::uno::RefusingInteractionHandler> asked(new engine::uno::RefusingInteractionHandler);
    if (!refused(session, path, asked.get()))
        throw EngineError(QStringLiteral("%1 がパスワードなしで読み込めてしまいます").arg(path));
    // The refusal above would also hold for an unreadable file, so the load must have raised a
    // password question too.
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
    // Integer division keeps the leading half, so 5 bytes become 2. QFile buffers its writes, so
    // the flush brings out a failure that write() has not reported.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(whole.left(whole.size() / 2)) < 0 || !out.flush())
        throw EngineError(QStringLiteral("%1 を書けません").arg(path));
}

void checkDamagedDocument(UnoSession &session, const QString &path)
{
    rtl::Reference<engine::uno::RefusingInteractionHandler> asked(new engine::uno::RefusingInteractionHandler);
    if (!refused(session, path, asked.get()))
        throw EngineError(QStringLiteral("%1 が読み込めてしまいます（%2）").arg(path, asked->requests().join(QLatin1Char(','))));
    // Loaded without anyone to ask, the engine must refuse it as well.
    if (!refused(session, path, {}))
        throw EngineError(QStringLiteral("%1 が問い合わせなしで読み込めてしまいます").arg(path));
}

} // namespace datagen

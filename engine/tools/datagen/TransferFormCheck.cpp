/*
 * Loads a written form template again and compares it with the field list and drawing it should
 * have been made from. Page size and header come first, then each body box against the field at
 * the same index, then the objects anchored in the header. Differences are collected as lines of
 * text and thrown together at the end, so one run shows them all. Trying out the boxes changes the
 * loaded document, but nothing here stores it.
 */
#include "DrawObjects.h"
#include "FormFields.h"
#include "FormLayout.h"
#include "PageSetup.h"
#include "engine/uno/RefusingInteractionHandler.h"
#include "TransferForm.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <QRegularExpression>
#include <QSet>
#include <rtl/ref.hxx>

namespace datagen {

using namespace css;
using engine::EngineError;
using engine::uno::guarded;
using engine::uno::toQ;
using engine::uno::UNO_QUERY;
using engine::uno::UNO_QUERY_THROW;

namespace {

constexpr sal_Int32 kTolerance = 50; // 0.5 mm: what a round trip through Word's units may cost

// Compares hundredths of a millimetre with a length in millimetres: for 10 mm, 950 to 1050 pass
// and 1051 does not.
bool near(sal_Int32 actual, double expectedMm)
{
    return std::abs(actual - mm100(expectedMm)) <= kTolerance;
}

// For messages only: 1234 becomes 12.3.
QString mm(sal_Int32 v)
{
    return QString::number(v / 100.0, 'f', 1);
}

// Formatting at both ends of a box's text, as text written in may keep the size at the start and
// lose it further on.
struct TextEnds {
    float startPt, endPt;
    QString startFont;
};

TextEnds textEnds(const Reference<text::XText> &t)
{
    return guarded([&] {
        Reference<text::XTextCursor> c = t->createTextCursor();
        c->gotoStart(false);
        // endPt stays 0 only until the cursor has moved to the end.
        TextEnds e{getProp<float>(c, "CharHeight"), 0, toQ(getProp<rtl::OUString>(c, "CharFontNameAsian"))};
        c->gotoEnd(false);
        e.endPt = getProp<float>(c, "CharHeight");
        return e;
    });
}

// Adds to faults and goes on, so that one box can report several differences. Only an object that
// is not a text frame stops early, as the properties read below are those of a frame.
void checkBox(QStringList &faults, int index, const Reference<drawing::XShape> &box, const Field &f)
{
    const QString who = QStringLiteral("本文の %1 番目のテキストボックス（%2）").arg(index).arg(f.name);
    if (!Reference<lang::XServiceInfo>(box, UNO_QUERY_THROW)->supportsService("com.sun.star.text.TextFrame")) {
        faults << who + QStringLiteral("がテキストボックスではありません");
        return;
    }
    const sal_Int32 x = getProp<sal_Int32>(box, "HoriOrientPosition");
    const sal_Int32 y = getProp<sal_Int32>(box, "VertOrientPosition");
    const awt::Size size = guarded([&] { return box->getSize(); });
    if (!near(x, f.r.x) || !near(y, f.r.y) || !near(size.Width, f.r.w) || !near(size.Height, f.r.h))
        faults << who + QStringLiteral("の位置・大きさが違います：(%1, %2) %3×%4 mm")
                            .arg(mm(x), mm(y), mm(size.Width), mm(size.Height));
    // A .doc brings "no fill" back as a fully transparent fill.
    const auto fill = getProp<drawing::FillStyle>(box, "FillStyle");
    // Either no fill at all or a transparency of 100 percent passes.
    if (fill != drawing::FillStyle_NONE && getProp<sal_Int16>(box, "FillTransparence") != 100)
        faults << who + QStringLiteral("の背景が透明ではありません");
    for (const char *side : {"LeftBorder", "RightBorder", "TopBorder", "BottomBorder"})
        if (getProp<table::BorderLine2>(box, side).LineWidth != 0)
            faults << who + QStringLiteral("に枠線があります（%1）").arg(QLatin1String(side));
    const auto t = boxText(box);
    const QString content = guarded([&] { return toQ(t->getString()); });
    // Compared paragraph by paragraph, since the engine may separate them with CR LF while the
    // field uses LF: both forms of a two-line text give the same two entries.
    if (content.split(QRegularExpression(QStringLiteral("\r?\n"))) != f.initial.split(QLatin1Char('\n')))
        faults << who + QStringLiteral("の文字列が違います：「%1」").arg(content);
    const TextEnds e = textEnds(t);
    // The engine holds sizes as float, so the field's value is cast before the exact comparison.
    if (e.startPt != float(f.pt))
        faults << who + QStringLiteral("の文字の大きさが %1 pt です（%2 pt のはず）").arg(e.startPt).arg(f.pt);
    // The face only has to be contained in the name, so a longer font name around it still passes.
    if (!e.startFont.contains(faceName(f.face)))
        faults << who + QStringLiteral("のフォントが %1 です").arg(e.startFont);

    // What the program does: write its text and expect the box's formatting to hold.
    if (!f.sample.isEmpty()) {
        // Comes last because it replaces the text whose content and formatting were checked above.
        // Both ends are measured again, which catches a size that holds only for the first
        // paragraph.
        setLines(t, f.sample);
        const TextEnds w = textEnds(t);
        if (w.startPt != float(f.pt) || w.endPt != float(f.pt))
            faults << who + QStringLiteral("に書き込むと文字の大きさが変わります：%1 / %2 pt").arg(w.startPt).arg(w.endPt);
    }
}

// Counts into inHeader the shapes whose anchor lies in the given header text and returns the texts
// found in them. Shapes without text are counted too, so the number can be larger than the set.
QSet<QString> headerTexts(const QList<Reference<drawing::XShape>> &shapes, const Reference<uno::XInterface> &header,
                          int &inHeader)
{
    QSet<QString> texts;
    inHeader = 0;
    for (const auto &s : shapes) {
        Reference<text::XTextContent> content(s, UNO_QUERY);
        if (!content.is())
            continue;
        auto anchor = guarded([&] { return content->getAnchor(); });
        // UNO objects are the same only if their XInterface references are equal, which is why
        // both sides are queried for it first.
        if (!anchor.is() || Reference<uno::XInterface>(anchor->getText(), UNO_QUERY) != header)
            continue;
        ++inHeader;
        Reference<text::XText> t(s, UNO_QUERY);
        // simplified turns line breaks and runs of blanks into single spaces, which are then
        // removed, so that a caption broken across lines still matches.
        if (t.is())
            texts.insert(guarded([&] { return toQ(t->getString()); }).simplified().remove(QLatin1Char(' ')));
    }
    return texts;
}

} // namespace

void checkTransferForm(UnoSession &session, const QString &path)
{
    // Declared ahead of the document so that it outlives it; the requests it has recorded explain
    // a failed load in the message.
    const auto asked = engine::uno::makeCallback<engine::uno::RefusingInteractionHandler>();
    OpenDoc doc = loadDocument(session, path, asked.get());
    if (doc.isNull())
        throw EngineError(QStringLiteral("%1 を読み込めません（%2）").arg(path, asked->requests().join(QLatin1Char(','))));
    QStringList faults;

    const auto style = firstPageStyle(doc);
    if (!near(getProp<sal_Int32>(style, "Width"), kPageWidthMm) || !near(getProp<sal_Int32>(style, "Height"), kPageHeightMm))
        faults << QStringLiteral("用紙が A4 縦ではありません");
    if (!getProp<bool>(style, "HeaderIsOn"))
        faults << QStringLiteral("ヘッダーがありません");

    const DrawObjects objects = drawObjects(doc);
    const QList<Field> fields = transferFormFields();
    // A wrong count is reported, and the pairs that do exist are still checked. One missing box
    // near the start therefore makes the later ones fail as well.
    if (objects.body.size() != fields.size())
        faults << QStringLiteral("本文のオブジェクトが %1 個です（%2 個のはず）").arg(objects.body.size()).arg(fields.size());
    for (qsizetype i = 0; i < std::min(objects.body.size(), fields.size()); ++i)
        checkBox(faults, int(i + 1), objects.body[i], fields[i]);

    int inHeader = 0;
    const Reference<uno::XInterface> header(getProp<Reference<text::XText>>(style, "HeaderText"), UNO_QUERY);
    const QSet<QString> texts = headerTexts(objects.others, header, inHeader);
    const Drawing drawing = transferFormDrawing();
    // The set below merges equal captions, so a lost duplicate shows only in this count.
    if (inHeader != drawing.shapeCount())
        faults << QStringLiteral("ヘッダーの図形が %1 個です（%2 個のはず）").arg(inHeader).arg(drawing.shapeCount());
    for (const Caption &c : drawing.captions) {
        // Has to be reduced in the same way as in headerTexts, or equal captions would not match.
        const QString want = QString(c.text).simplified().remove(QLatin1Char(' '));
        if (!texts.contains(want))
            faults << QStringLiteral("ヘッダーに「%1」がありません").arg(c.text.left(20));
    }
    if (!faults.isEmpty())
        throw EngineError(path + QStringLiteral(" の検査に失敗しました：\n  ") + faults.join(QStringLiteral("\n  ")));
}

} // namespace datagen

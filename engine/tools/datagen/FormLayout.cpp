#include "FormLayout.h"

namespace datagen {

namespace {

constexpr double kThick = 0.5;
constexpr double kNormal = 0.25;
constexpr double kThin = 0.1;
constexpr double kLineHeightPerEm = 1.0; // of the Japanese faces the names map to

// Half-width digits of the form's fonts advance by half an em; the rest of a
// cell's width becomes letter spacing, so one digit lands in each cell.
double spacingForCells(double cellMm, double pt)
{
    return cellMm - 0.5 * pt * 25.4 / 72.0;
}

// A box for one line of text inside the printed area from left to right, top to
// top + height. A .doc keeps no vertical centring, so the line is centred by the
// box's own place; the box reaches down to the area's bottom.
// With letter spacing, one glyph goes into each cell: the engine puts the spacing
// after every glyph, but a right-aligned line ends at its last glyph. So a
// left-aligned box starts half a spacing to the right of the first cell, a
// right-aligned one ends half a spacing to the left of the last; both get one
// spacing more room, for the spacing after the last glyph.
MmRect oneLine(double left, double right, double top, double height, double pt, double spacing, Align align)
{
    const double line = pt * 25.4 / 72.0 * kLineHeightPerEm;
    const double x = align == Align::Right ? left - spacing * 1.5 : left + spacing / 2;
    const double y = top + (height - line) / 2;
    return {x, y, right - left + spacing, top + height - y};
}

void cellRow(Drawing &d, double x, double y, double cellW, double h, int n)
{
    d.boxes.append({{x, y, cellW * n, h}, kNormal});
    for (int i = 1; i < n; ++i)
        d.lines.append({x + cellW * i, y, x + cellW * i, y + h, kThin});
}

void dash(Drawing &d, double x, double y, double w, double h, double pt)
{
    d.captions.append({{x, y, w, h}, QStringLiteral("－"), pt, Face::Gothic, Align::Center});
}

void fieldBox(Drawing &d, const MmRect &r, const QString &caption)
{
    d.boxes.append({r, kNormal});
    d.captions.append({{r.x + 0.8, r.y + 0.4, r.w - 1.6, 3.6}, caption, 6, Face::Gothic});
}

// The amount box: a caption column, then one column per digit under its place
// name, ten-thousands and thousands set apart by a heavier rule.
void amountBox(Drawing &d, const MmRect &r, double captionW, double labelH, double captionPt, double labelPt)
{
    static const QString places[] = {QStringLiteral("千"), QStringLiteral("百"), QStringLiteral("十"),
                                     QStringLiteral("万"), QStringLiteral("千"), QStringLiteral("百"),
                                     QStringLiteral("十"), QStringLiteral("円")};
    d.boxes.append({r, kNormal});
    d.captions.append({{r.x, r.y, captionW, r.h}, QStringLiteral("金\n額"), captionPt, Face::Gothic, Align::Center});
    const double left = r.x + captionW;
    const double col = (r.x + r.w - left) / 8;
    d.lines.append({left, r.y, left, r.y + r.h, kNormal});
    d.lines.append({left, r.y + labelH, r.x + r.w, r.y + labelH, kThin});
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            d.lines.append({left + col * i, r.y, left + col * i, r.y + r.h, i == 4 ? kNormal : kThin});
        d.captions.append({{left + col * i, r.y + 0.2, col, labelH - 0.4}, places[i], labelPt, Face::Gothic, Align::Center});
    }
}

// Account symbol and number: five cells, one cell, six cells, joined by dashes.
void accountCells(Drawing &d, double x, double y, double cellW, double dashW, double h, double pt)
{
    cellRow(d, x, y, cellW, h, 5);
    x += cellW * 5;
    dash(d, x, y, dashW, h, pt);
    x += dashW;
    cellRow(d, x, y, cellW, h, 1);
    x += cellW;
    dash(d, x, y, dashW, h, pt);
    x += dashW;
    cellRow(d, x, y, cellW, h, 6);
}

// Geometry shared by the drawing and the fields.
constexpr double kAmountLeft = 75.0, kAmountRight = 142.0;   // digit columns, first copy
constexpr double kReceiptAmountLeft = 151.0, kReceiptAmountRight = 198.0;
constexpr double kPostLeft = 81.0, kPostCell = 4.0;           // postal code: 3 cells, dash, 4 cells
constexpr double kAmountPt = 16.0, kReceiptAmountPt = 12.0, kPostPt = 10.0;

} // namespace

QString faceName(Face face)
{
    // The names Japanese Word documents carry; a font substitution maps them
    // to whatever Japanese faces the machine has.
    return face == Face::Mincho ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック");
}

Drawing transferFormDrawing()
{
    Drawing d;
    // Outline, and the perforation between the form and its receipt.
    d.boxes.append({{10, 12, 190, 112}, kThick});
    d.lines.append({144, 12, 144, 124, 0.2, true});
    d.captions.append({{10, 13, 134, 7}, QStringLiteral("払 込 取 扱 票"), 12, Face::Gothic, Align::Center, true});
    d.captions.append({{144, 13.5, 56, 6}, QStringLiteral("振替払込請求書兼受領証"), 8, Face::Gothic, Align::Center, true});

    // The form itself.
    fieldBox(d, {12, 21, 54, 15}, QStringLiteral("口座記号番号"));
    accountCells(d, 14, 26, 3.6, 3.4, 8, 9);
    amountBox(d, {68, 21, kAmountRight - 68, 15}, 7, 3.8, 9, 5.5);
    fieldBox(d, {12, 38, 94, 13}, QStringLiteral("加入者名"));
    fieldBox(d, {108, 38, 34, 13}, QStringLiteral("特殊取扱"));
    fieldBox(d, {12, 53, 54, 57}, QStringLiteral("通信欄"));
    fieldBox(d, {68, 53, 74, 57}, QStringLiteral("払込人住所氏名"));
    d.captions.append({{69.5, 57.5, 11, 6.5}, QStringLiteral("郵便番号"), 6, Face::Gothic});
    cellRow(d, kPostLeft, 57.5, kPostCell, 6.5, 3);
    dash(d, kPostLeft + 3 * kPostCell, 57.5, kPostCell, 6.5, 8);
    cellRow(d, kPostLeft + 4 * kPostCell, 57.5, kPostCell, 6.5, 4);
    d.lines.append({68, 101, 142, 101, kThin});
    d.captions.append({{69.5, 102.2, 11, 7}, QStringLiteral("電話番号"), 6, Face::Gothic});
    d.captions.append({{12, 112, 130, 10},
                       QStringLiteral("◎この用紙は、機械で処理しますので、金額を記入する際は、枠内にはっきりと記入してください。\n"
                                      "　また、本票を汚したり、折り曲げたりしないでください。"),
                       5.5, Face::Mincho});

    // The receipt part.
    fieldBox(d, {146, 21, 52, 11}, QStringLiteral("口座記号番号"));
    accountCells(d, 147.5, 25.5, 3.2, 2.5, 5.5, 7);
    fieldBox(d, {146, 33, 52, 10}, QStringLiteral("加入者名"));
    amountBox(d, {146, 45, kReceiptAmountRight - 146, 11}, 5, 3.2, 7, 5);
    fieldBox(d, {146, 58, 52, 31}, QStringLiteral("払込人住所氏名"));
    fieldBox(d, {146, 91, 25, 10}, QStringLiteral("料金"));
    d.captions.append({{165, 96, 5, 4}, QStringLiteral("円"), 6, Face::Gothic, Align::Right});
    fieldBox(d, {173, 91, 25, 10}, QStringLiteral("備考"));
    d.ellipses.append({{161.5, 103, 20, 20}, kNormal, true});
    d.captions.append({{161.5, 111, 20, 4}, QStringLiteral("日附印"), 6, Face::Gothic, Align::Center});
    return d;
}

QList<Field> transferFormFields()
{
    const double amountSpacing = spacingForCells((kAmountRight - kAmountLeft) / 8, kAmountPt);
    const double receiptSpacing = spacingForCells((kReceiptAmountRight - kReceiptAmountLeft) / 8, kReceiptAmountPt);
    const double postSpacing = spacingForCells(kPostCell, kPostPt);
    const QString payer = QStringLiteral("東京都千代田区霞が関一丁目２番３号\n見本ビル４階\n株式会社見本商事　総務部\n見本　太郎");
    const QString subscriber = QStringLiteral("一般社団法人　見本協会");

    // The host program addresses the boxes by this order (1-based): it is the
    // template's contract, kept by the check after every build.
    QList<Field> f;
    f.append({QStringLiteral("金額1"),
              oneLine(kAmountLeft, kAmountRight, 24.8, 11.2, kAmountPt, amountSpacing, Align::Right),
              kAmountPt, Face::Mincho, Align::Right, amountSpacing, {}, QStringLiteral("12345")});
    f.append({QStringLiteral("払込人1"),
              {69.5, 65, 71.5, 35}, 8, Face::Mincho, Align::Left, 0, {}, payer});
    f.append({QStringLiteral("通信欄"),
              {13, 58, 52, 50}, 9, Face::Mincho, Align::Left, 0,
              QStringLiteral("いつもご利用いただき、ありがとうございます。"), {}});
    f.append({QStringLiteral("加入者名1"),
              oneLine(13, 105, 42, 9, 12, 0, Align::Left), 12, Face::Mincho, Align::Left, 0, {}, subscriber});
    f.append({QStringLiteral("加入者名2"),
              oneLine(147, 197, 36.5, 6.5, 9, 0, Align::Left), 9, Face::Mincho, Align::Left, 0, {}, subscriber});
    f.append({QStringLiteral("払込人2"),
              {147, 62, 50, 26.5}, 8, Face::Mincho, Align::Left, 0, {}, QString(payer).replace(QLatin1Char('\n'), QStringLiteral("　"))});
    f.append({QStringLiteral("電話番号"),
              oneLine(81, 141, 101, 9, 10, 0, Align::Left), 10, Face::Mincho, Align::Left, 0, {}, QStringLiteral("03-1234-5678")});
    f.append({QStringLiteral("金額2"),
              oneLine(kReceiptAmountLeft, kReceiptAmountRight, 48.2, 7.8, kReceiptAmountPt, receiptSpacing, Align::Right),
              kReceiptAmountPt, Face::Mincho, Align::Right, receiptSpacing, {}, QStringLiteral("12345")});
    f.append({QStringLiteral("郵便番号"),
              oneLine(kPostLeft, kPostLeft + 8 * kPostCell, 57.5, 6.5, kPostPt, postSpacing, Align::Left),
              kPostPt, Face::Mincho, Align::Left, postSpacing, {}, QStringLiteral("100-0013")});
    return f;
}

} // namespace datagen

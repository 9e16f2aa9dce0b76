/*
 * Holds the rules that turn eight field values into writes for the template's text boxes. Captions
 * and characters are checked on their own, without any state. boxWritesFor then gives the writes
 * that one changed field calls for, reading the other values where fields share a box, and
 * allBoxWrites joins these for a whole set of values.
 */
#include "TransferFields.h"

namespace voucherpad {

namespace {

// The text boxes of the template, by their place in the document's shapes.
enum Box {
    // These numbers go out unchanged as BoxWrite::box, so they must follow the template whenever
    // its shapes are reordered.
    AmountBox = 1,
    PayerFormattedBox = 2,
    SubscriberBox = 4,
    SubscriberSmallBox = 5,
    PayerPlainBox = 6,
    TelephoneBox = 7,
    AmountCopyBox = 8,
    PostalCodeBox = 9
};

const QString Gothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString Mincho = QStringLiteral("ＭＳ 明朝");
const QString CrLf = QStringLiteral("\r\n");

// QChar::isDigit would also let in full-width and other Unicode digits.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The amount as written on the form: the yen sign (a backslash in the form's
// Japanese typefaces) and the number, or a blank when there is no positive amount.
QString amountText(const QString &text)
{
    bool ok = false;
    // Leading zeros drop out, so 007 is written as 7, and a number above 2147483647 fails the
    // conversion and gives the blank.
    const int n = text.toInt(&ok);
    if (!ok || n <= 0)
        return QStringLiteral(" ");
    return QChar(0x5C) + QString::number(n);
}

BoxWrite plain(int box, const QString &text)
{
    BoxWrite w;
    w.box = box;
    w.text = text;
    return w;
}

BoxWrite formatted(int box, int lineSpace, int fontSize, const QString &font, int alignment, const QString &text)
{
    return {box, text, true, lineSpace, fontSize, font, alignment};
}

bool isPayer(Field f)
{
    return f == Field::Address1 || f == Field::Address2 || f == Field::Organisation || f == Field::Name;
}

} // namespace

QString labelOf(Field f)
{
    // The order must be that of the Field enum, whose values index this array.
    static const std::array<QString, FieldCount> labels{QStringLiteral("金額"), QStringLiteral("加入者名"),
        QStringLiteral("郵便番号"), QStringLiteral("住所１"), QStringLiteral("住所２"), QStringLiteral("団体名"),
        QStringLiteral("氏名"), QStringLiteral("電話番号")};
    return labels[indexOf(f)];
}

std::optional<Field> fieldForLabel(const QString &label)
{
    QString wide = label.trimmed();
    for (QChar &c : wide)
        if (isAsciiDigit(c))
            c = QChar(c.unicode() - u'0' + u'０');
    for (int i = 0; i < FieldCount; ++i)
        if (labelOf(fieldAt(i)) == wide)
            return fieldAt(i);
    return std::nullopt;
}

bool acceptsChar(Field f, QChar c)
{
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return false;
    switch (f) {
    case Field::Amount: return isAsciiDigit(c);
    case Field::PostalCode:
    case Field::Telephone: return isAsciiDigit(c) || c == QLatin1Char('-');
    default: return true;
    }
}

qsizetype firstRefused(Field f, const QString &text)
{
    // Empty text has nothing to refuse and gives -1, so an empty field is always accepted.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!acceptsChar(f, text[i]))
            return i;
    return -1;
}

QList<BoxWrite> boxWritesFor(Field changed, const TransferValues &v)
{
    const auto value = [&](Field f) { return v[indexOf(f)]; };
    switch (changed) {
    case Field::Amount: {
        const QString amount = amountText(value(Field::Amount));
        return {plain(AmountBox, amount), plain(AmountCopyBox, amount)};
    }
    case Field::Subscriber:
        return {formatted(SubscriberBox, 12, 12, Gothic, 2, value(Field::Subscriber)),
            formatted(SubscriberSmallBox, 12, 9, Gothic, 2, value(Field::Subscriber))};
    case Field::PostalCode: return {plain(PostalCodeBox, value(Field::PostalCode))};
    case Field::Telephone: return {plain(TelephoneBox, value(Field::Telephone))};
    case Field::Address1:
    case Field::Address2:
    case Field::Organisation:
    case Field::Name: {
        // A change in any payer field rewrites both boxes whole. An empty field keeps its place:
        // without an organisation its line stays, empty, above the name.
        const QString a1 = value(Field::Address1), a2 = value(Field::Address2), org = value(Field::Organisation),
                      name = value(Field::Name);
        return {formatted(PayerFormattedBox, 10, 8, Mincho, 1,
                    a1 + QLatin1Char(' ') + a2 + CrLf + org + CrLf + QStringLiteral("\u3000\u3000 ") + name),
            plain(PayerPlainBox, a1 + CrLf + a2 + CrLf + org + CrLf + QStringLiteral("     ") + name)};
    }
    }
    // Reached only by a value outside the enum, which fieldAt can produce from an index out of
    // range.
    return {};
}

QList<BoxWrite> allBoxWrites(const TransferValues &values)
{
    QList<BoxWrite> all;
    for (int i = 0; i < FieldCount; ++i) {
        const Field f = fieldAt(i);
        // Address1 stands for all four payer fields, so the result is eight writes, one for each
        // box.
        if (isPayer(f) && f != Field::Address1)
            continue;
        all += boxWritesFor(f, values);
    }
    return all;
}

} // namespace voucherpad

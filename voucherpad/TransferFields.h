#pragma once
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace voucherpad {

// The transfer form's eight fields, in their tab order (Edit1 to Edit8). The
// rules here are the form's own: the form's fields and a ledger's rows both go
// through them, so a row gives the boxes that typing it into the form gives.
enum class Field { Amount, Subscriber, PostalCode, Address1, Address2, Organisation, Name, Telephone };
constexpr int FieldCount = 8;
using TransferValues = std::array<QString, FieldCount>;

constexpr Field fieldAt(int index)
{
    return static_cast<Field>(index);
}
constexpr int indexOf(Field f)
{
    return static_cast<int>(f);
}

// The field's caption on the form (金額, 加入者名, ..., 住所１, 住所２, ...).
QString labelOf(Field f);
// The field a caption names; half-width digits stand for full-width ones
// (住所1 is 住所１), and blanks around it do not count.
std::optional<Field> fieldForLabel(const QString &label);

// Whether the field lets `c` in, typed or pasted: the amount only digits 0-9,
// the postal code and the telephone number digits and hyphens, the rest any
// character but a line break.
bool acceptsChar(Field f, QChar c);
// The first character of `text` the field refuses, or -1 when it takes it all.
qsizetype firstRefused(Field f, const QString &text);

// One write into a box of the template.
struct BoxWrite {
    int box = 0;
    QString text;
    // Written with a format of its own (wdfPutTextBoxEx); otherwise the box
    // keeps the template's.
    bool formatted = false;
    int lineSpace = 0;
    int fontSize = 0;
    QString fontName;
    int alignment = 0;
};

// What a change of `changed` writes, from the present values of all fields:
// the four payer fields fill their two boxes together.
QList<BoxWrite> boxWritesFor(Field changed, const TransferValues &values);
// Every box, as for a document opened anew: each payer block once.
QList<BoxWrite> allBoxWrites(const TransferValues &values);

} // namespace voucherpad

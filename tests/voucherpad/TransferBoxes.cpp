/*
 * Works out from the form's edit fields what its numbered text boxes should contain, then compares
 * that with what the form reports. The expectation is rebuilt from the current field texts at each
 * call, so the form must have transferred them before boxMismatches is called.
 */
#include "TransferBoxes.h"
#include "VoucherPadUnit.h"

namespace transferboxes {

namespace {
// "31500" becomes the character 0x5C followed by 31500; "0", "31a" and an empty text become one
// space. Going through a number also drops leading zeros.
QString amountText(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n > 0 ? QChar(0x5C) + QString::number(n) : QStringLiteral(" ");
}
} // namespace

QMap<int, QString> expectedBoxes(const voucherpad::TqvWordFormEx2 &f)
{
    const QString p4 = f.Edit4->text(), p5 = f.Edit5->text(), p6 = f.Edit6->text(), p7 = f.Edit7->text();
    // With the four fields A, B, C, D, box 2 reads "A B", C, D on three lines, while box 6 gives
    // each its own line. Their last lines are indented differently: two ideographic spaces and a
    // blank against five blanks. Index 3 is not checked.
    return {
        {1, amountText(f.Edit1->text())},
        {2, p4 + QLatin1Char(' ') + p5 + QLatin1Char('\r') + p6 + QStringLiteral("\r\u3000\u3000 ") + p7},
        {4, f.Edit2->text()},
        {5, f.Edit2->text()},
        {6, p4 + QLatin1Char('\r') + p5 + QLatin1Char('\r') + p6 + QStringLiteral("\r     ") + p7},
        {7, f.Edit8->text()},
        {8, amountText(f.Edit1->text())},
        {9, f.Edit3->text()},
    };
}

QStringList boxMismatches(voucherpad::TqvWordFormEx2 &f)
{
    QStringList wrong;
    const auto expected = expectedBoxes(f);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QString got = f.wdfGetTextBoxText(it.key());
        if (got != it.value())
            wrong << QStringLiteral("box %1: %2 (want %3)").arg(it.key()).arg(got, it.value());
    }
    return wrong;
}

} // namespace transferboxes

#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

namespace voucherpad {
class TqvWordFormEx2;
}

namespace transferboxes {

// What the template's boxes must hold for the fields' present texts, by box
// index: the amount in two boxes (a space when it is no positive number), the
// payee and the payer's address in the layouts of the form's two parts.
QMap<int, QString> expectedBoxes(const voucherpad::TqvWordFormEx2 &form);
// The boxes that do not hold it, as "box N: what it holds (want what)"; empty
// when every box does.
QStringList boxMismatches(voucherpad::TqvWordFormEx2 &form);

} // namespace transferboxes

#pragma once
#include "ErrorText.h"

#include <QMessageBox>
#include <QString>
#include <exception>

class QWidget;

namespace wordhost {

// A message's text as every message box of the programs shows it: ending in a
// full stop followed by two ideographic spaces. A text without a stop (an
// engine's own) gets the full stop; one that already ends so stays as it is,
// and the sentences inside keep their stops alone. The texts themselves also
// go to logs and reports, which take no such padding.
QString MessageText(const QString &text);

// The form's own messages: plain boxes without an icon. Questions have OK and
// Cancel (OK goes on), notices only OK.
QMessageBox::StandardButton wdfQuestion(QWidget *parent, const QString &text, const QString &caption);
void wdfNotice(QWidget *parent, const QString &text, const QString &caption);

// The program's standard error message: the error's text (as PlainText) in a
// box titled with the program's name; the program goes on. The full text goes
// to the log.
void ShowException(const QString &message);

} // namespace wordhost

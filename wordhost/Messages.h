#pragma once
#include <QMessageBox>
#include <QString>
#include <exception>

class QWidget;

namespace wordhost {

// The form's own messages: plain boxes without an icon. Questions have OK and
// Cancel (OK goes on), notices only OK.
QMessageBox::StandardButton wdfQuestion(QWidget *parent, const QString &text, const QString &caption);
void wdfNotice(QWidget *parent, const QString &text, const QString &caption);

// The engine's text as a user may read it: without the engine's source lines
// ("at ./dir/file.cxx:12") and with a file's address reduced to the file's name.
QString PlainText(const QString &engineText);
// The program's standard error message: the error's text (as PlainText) in a
// box titled with the program's name; the program goes on. The full text goes
// to the log.
void ShowException(const QString &message);
// The text of an error: the engine's message, or the error's own.
QString MessageOf(const std::exception &e);

} // namespace wordhost

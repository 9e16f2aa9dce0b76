#pragma once
#include <QPushButton>
#include <QRect>
#include <QSize>

class QWidget;

namespace wordhost {

// The launcher window of a program built on the host form: a small fixed
// window named "Form1" in the middle of the screen, with the one button that
// opens the program's form. Returns that button.
QPushButton *BuildLauncher(QWidget *form, QSize clientSize, const QString &caption, const QRect &buttonGeometry);

} // namespace wordhost

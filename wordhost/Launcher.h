#pragma once
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace wordhost {

// The launcher window of a program built on the host form: a small fixed
// window named "Form1" in the middle of the screen, with the one button that
// opens the program's form. A program's TForm1 derives from it and says what
// its button does.
class TLauncherForm : public QWidget {
    Q_OBJECT
public:
    TLauncherForm(QSize clientSize, const QString &caption, const QRect &buttonGeometry, QWidget *parent = nullptr);
    QPushButton *Button1 = nullptr;

public slots:
    virtual void Button1Click(QObject *Sender) = 0;
};

} // namespace wordhost

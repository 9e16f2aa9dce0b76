#pragma once
#include <QPushButton>
#include <QWidget>

namespace shapetrial {

// The launcher: one button that shows the drawing form on the blank document.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    QPushButton *Button1 = nullptr;

public slots:
    void Button1Click(QObject *Sender);
};

extern TForm1 *Form1;

} // namespace shapetrial

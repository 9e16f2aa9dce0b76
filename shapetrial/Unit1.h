#pragma once
#include "Launcher.h"

namespace shapetrial {

// The launcher: one button that shows the drawing form on the blank document.
class TForm1 : public wordhost::TLauncherForm {
public:
    explicit TForm1(QWidget *parent = nullptr);
    void Button1Click(QObject *Sender) override;
};

extern TForm1 *Form1;

} // namespace shapetrial

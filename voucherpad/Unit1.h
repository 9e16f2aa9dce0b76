#pragma once
#include "Launcher.h"

namespace voucherpad {

// The launcher: one button that opens the transfer form on the template.
class TForm1 : public wordhost::TLauncherForm {
public:
    explicit TForm1(QWidget *parent = nullptr);
    void Button1Click(QObject *Sender) override;
};

extern TForm1 *Form1;

} // namespace voucherpad

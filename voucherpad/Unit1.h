#pragma once
#include "Launcher.h"

#include <QPointer>

namespace voucherpad {

class TBatchForm;

// The launcher: one button that opens the transfer form on the template, and
// one that writes a whole ledger's transfer forms at once.
class TForm1 : public wordhost::TLauncherForm {
public:
    explicit TForm1(QWidget *parent = nullptr);
    void Button1Click(QObject *Sender) override;
    void Button2Click(QObject *Sender);

    QPushButton *Button2 = nullptr;
    // The 一括作成 window while it is open.
    QPointer<TBatchForm> BatchForm;
};

extern TForm1 *Form1;

} // namespace voucherpad

#include "Unit1.h"
#include "Application.h"
#include "BatchForm.h"
#include "VoucherPadUnit.h"

namespace voucherpad {

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent)
    : TLauncherForm(QSize(292, 154), QStringLiteral("帳票入力の例"), QRect(49, 41, 193, 30), parent)
{
    Button2 = new QPushButton(QStringLiteral("一括作成…"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(49, 83, 193, 30);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    // The button opens the transfer form on this template, every time.
    wordhost::TApplication::KeepDocumentReady(QStringLiteral("帳票入力の例.doc"));
}

void TForm1::Button1Click(QObject *)
{
    qvWordFormEx2 = new TqvWordFormEx2(this);
    // Its destructor clears the global pointer even when exec throws.
    struct FreeForm {
        ~FreeForm()
        {
            delete qvWordFormEx2;
            qvWordFormEx2 = nullptr;
        }
    } freeForm;
    qvWordFormEx2->setWdfFileFullPath(QStringLiteral("帳票入力の例.doc"));
    qvWordFormEx2->exec();
    repaint();
}

void TForm1::Button2Click(QObject *)
{
    // One window for it: a second click brings the open one forward.
    if (!BatchForm) {
        BatchForm = new TBatchForm(this);
        BatchForm->setAttribute(Qt::WA_DeleteOnClose);
    }
    BatchForm->show();
    BatchForm->raise();
    BatchForm->activateWindow();
}

} // namespace voucherpad

/*
 * Sets up the launcher window and, on each click of its button, builds a transfer form, runs it
 * modally on the template and frees it.
 */
#include "Unit1.h"
#include "VoucherPadUnit.h"
#include "Application.h"

namespace voucherpad {

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent) : TLauncherForm(QSize(292, 122), QStringLiteral("帳票入力の例"), QRect(49, 41, 193, 30), parent)
{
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

} // namespace voucherpad

#include "Unit1.h"
#include "VoucherPadUnit.h"

#include <QGuiApplication>
#include <QScreen>

namespace voucherpad {

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(292, 122);
    Button1 = new QPushButton(QStringLiteral("帳票入力の例"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(49, 41, 193, 30);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TForm1::Button1Click(QObject *)
{
    qvWordFormEx2 = new TqvWordFormEx2(this);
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

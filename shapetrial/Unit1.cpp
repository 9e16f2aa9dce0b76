#include "Unit1.h"
#include "ShapeTrialUnit.h"

#include <QGuiApplication>
#include <QScreen>

namespace shapetrial {

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(292, 110);
    Button1 = new QPushButton(QStringLiteral("線と円，四角形等の描画テスト"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(50, 35, 193, 30);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TForm1::Button1Click(QObject *)
{
    // The same drawing form every time: the colour chosen stays.
    qvWordFormEx2->setWdfFileFullPath(QStringLiteral("白紙文書.doc"));
    qvWordFormEx2->exec();
}

} // namespace shapetrial

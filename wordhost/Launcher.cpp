#include "Launcher.h"

#include <QGuiApplication>
#include <QScreen>

namespace wordhost {

TLauncherForm::TLauncherForm(QSize clientSize, const QString &caption, const QRect &buttonGeometry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(clientSize);
    Button1 = new QPushButton(caption, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(buttonGeometry);
    // The click reaches the deriving launcher's handler, which the constructor
    // cannot call yet: connected here, called once the object is complete.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

} // namespace wordhost

#include "Launcher.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace wordhost {

QPushButton *BuildLauncher(QWidget *form, QSize clientSize, const QString &caption, const QRect &buttonGeometry)
{
    form->setObjectName(QStringLiteral("Form1"));
    form->setWindowTitle(QStringLiteral("Form1"));
    form->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    form->setFont(f);
    form->setFixedSize(clientSize);
    auto *button = new QPushButton(caption, form);
    button->setObjectName(QStringLiteral("Button1"));
    button->setGeometry(buttonGeometry);
    if (QScreen *s = QGuiApplication::primaryScreen())
        form->move(s->availableGeometry().center() - form->rect().center());
    return button;
}

} // namespace wordhost

#include "Messages.h"

#include "HostLog.h"

#include <QApplication>
#include <QPushButton>

namespace wordhost {

QString MessageText(const QString &text)
{
    const QString padding = QStringLiteral("\u3000\u3000");
    if (text.isEmpty() || text.endsWith(padding))
        return text;
    QString shown = text;
    if (!shown.endsWith(QChar(0x3002)) && !shown.endsWith(QChar(0xFF0E)) && !shown.endsWith(QLatin1Char('.')))
        shown += QChar(0xFF0E);
    return shown + padding;
}

namespace {
QMessageBox::StandardButton run(QWidget *parent, const QString &text, const QString &caption,
                                QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, MessageText(text), buttons, parent);
    if (auto *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("OK"));
    if (auto *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(buttons & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::Ok);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

QMessageBox::StandardButton wdfQuestion(QWidget *parent, const QString &text, const QString &caption)
{
    return run(parent, text, caption, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoIcon);
}

void wdfNotice(QWidget *parent, const QString &text, const QString &caption)
{
    run(parent, text, caption, QMessageBox::Ok, QMessageBox::NoIcon);
}

void ShowException(const QString &message)
{
    const QString text = PlainText(message);
    if (text != message)
        qCWarning(lcHost).noquote() << "the engine's full text:" << message;
    run(QApplication::activeWindow(), text, QApplication::applicationName(), QMessageBox::Ok, QMessageBox::Critical);
}

} // namespace wordhost

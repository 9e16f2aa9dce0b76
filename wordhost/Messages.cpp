#include "Messages.h"
#include "engine/EngineError.h"

#include "HostLog.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QPushButton>

namespace wordhost {

namespace {
QMessageBox::StandardButton run(QWidget *parent, const QString &text, const QString &caption,
                                QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, buttons, parent);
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

QString PlainText(const QString &engineText)
{
    static const QRegularExpression sourceLine(QStringLiteral("\\s*at \\./[^\\s]*:\\d+\\s*"));
    static const QRegularExpression fileUrl(QStringLiteral("<?file://[^\\s<>\"']+>?"));
    QString text = engineText;
    text.replace(sourceLine, QStringLiteral(" "));
    // A file's address in the engine's spelling becomes the file's name.
    QRegularExpressionMatch m;
    while ((m = fileUrl.match(text)).hasMatch()) {
        QString url = m.captured(0);
        url.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        text.replace(m.capturedStart(0), m.capturedLength(0), QFileInfo(QUrl(url).toLocalFile()).fileName());
    }
    return text.trimmed();
}

void ShowException(const QString &message)
{
    QString text = PlainText(message);
    if (text != message)
        qCWarning(lcHost).noquote() << "the engine's full text:" << message;
    if (!text.isEmpty() && !text.endsWith(QChar(0x3002)) && !text.endsWith(QChar(0xFF0E)) && !text.endsWith(QLatin1Char('.')))
        text += QChar(0xFF0E);
    run(QApplication::activeWindow(), text, QApplication::applicationName(), QMessageBox::Ok, QMessageBox::Critical);
}

QString MessageOf(const std::exception &e)
{
    if (const auto *engineError = dynamic_cast<const engine::EngineError *>(&e))
        return engineError->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace wordhost

/*
 * Turns engine messages and caught exceptions into display text; the two functions are
 * independent, so MessageOf returns its text without PlainText's clean-up.
 */
#include "ErrorText.h"
#include "engine/EngineError.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace wordhost {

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

QString MessageOf(const std::exception &e)
{
    if (const auto *engineError = dynamic_cast<const engine::EngineError *>(&e))
        return engineError->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace wordhost

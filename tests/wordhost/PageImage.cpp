/*
 * Exports a document to PDF, has an external program turn page one into a PNG, and searches a
 * square of its pixels for a colour.
 */
#include "PageImage.h"

#include <QDir>
#include <QProcess>
#include <cstdlib>

namespace pageimage {

// The PDF and the PNG both stay in workDir under fixed names, so two calls must not share a
// directory at the same time.
QImage firstPage(const engine::Word::Document &doc, const QString &workDir, int dpi)
{
    const QString pdf = QDir(workDir).filePath(QStringLiteral("page.pdf"));
    const QString stem = QDir(workDir).filePath(QStringLiteral("page"));
    // Files left by an earlier call go first, or a failed export could pass off the old page as
    // the new one.
    QFile::remove(pdf);
    QFile::remove(stem + QStringLiteral(".png"));
    doc.SaveCopyAs(pdf, QStringLiteral("writer_pdf_Export"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), QStringLiteral("-r"), QString::number(dpi),
                                              QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    // A renderer that cannot be started also ends here, since waitForFinished then returns false.
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

bool nearColour(const QImage &page, QPoint p, int radius, QColor colour)
{
    for (int y = p.y() - radius; y <= p.y() + radius; ++y)
        for (int x = p.x() - radius; x <= p.x() + radius; ++x) {
            // Near an edge the square reaches past the page; those points are skipped, so only
            // real pixels count.
            if (!page.valid(x, y))
                continue;
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 60 && std::abs(c.green() - colour.green()) <= 60
                && std::abs(c.blue() - colour.blue()) <= 60)
                return true;
        }
    return false;
}

} // namespace pageimage

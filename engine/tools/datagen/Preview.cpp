/*
 * Turns a form template into a picture of its first page with sample data filled in. The template
 * is copied to a temporary folder, its text boxes are filled in the engine, page 1 is exported as
 * PDF there, and the pdftoppm program draws the PNG. The folder has to outlive all these steps, as
 * it holds both the copy and the PDF.
 */
#include "Preview.h"
#include "DrawObjects.h"
#include "FormFields.h"
#include "FormLayout.h"

#include <com/sun/star/beans/PropertyValue.hpp>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace datagen {

using namespace css;
using engine::EngineError;
using engine::uno::prop;
using engine::uno::seq;

namespace {

// The engine's own picture export needs a visible view; its PDF export does not,
// so the page goes through PDF and poppler's renderer.
void pdfPageToPng(const QString &pdf, const QString &png, int width)
{
    // With -singlefile, pdftoppm adds .png to the name it is given, so a.png is passed as a.
    const QString stem = png.endsWith(QLatin1String(".png")) ? png.chopped(4) : png;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-scale-to-x"), QString::number(width),
                                         QStringLiteral("-scale-to-y"), QStringLiteral("-1"), pdf, stem});
    // Also fails here when the program cannot be started or takes longer than 60 seconds.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw EngineError(QStringLiteral("pdftoppm（poppler-utils）で %1 を描けません：%2")
                              .arg(pdf, p.errorString() + QString::fromLocal8Bit(p.readAllStandardError())));
    // Only needed when png has another ending: for a.img the output is a.img.png and gets renamed.
    // QFile::rename does not overwrite, so the target must not exist then.
    if (stem + QStringLiteral(".png") != png && !QFile::rename(stem + QStringLiteral(".png"), png))
        throw EngineError(QStringLiteral("%1 を置けません").arg(png));
}

} // namespace

void writePreview(UnoSession &session, const QString &templatePath, const QString &pngPath, int width)
{
    // A copy: loading marks the file in use, and the original stays untouched.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("preview.doc"));
    if (!dir.isValid() || !QFile::copy(templatePath, copy))
        throw EngineError(QStringLiteral("%1 を複製できません").arg(templatePath));
    OpenDoc doc = loadDocument(session, copy);
    if (doc.isNull())
        throw EngineError(QStringLiteral("%1 を読み込めません").arg(templatePath));
    const auto boxes = drawObjects(doc).body;
    const auto fields = transferFormFields();
    // Boxes and fields are paired by position alone, so their order has to agree. The smaller size
    // bounds the loop, and a field without a sample keeps the text the template has.
    for (qsizetype i = 0; i < std::min(boxes.size(), fields.size()); ++i)
        if (!fields[i].sample.isEmpty())
            setLines(boxText(boxes[i]), fields[i].sample);
    const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
    storeCopy(doc, pdf, QStringLiteral("writer_pdf_Export"), {},
              seq<beans::PropertyValue>({prop("PageRange", uno::Any(rtl::OUString("1")))}));
    // The PDF is complete by now, and the drawing that follows needs nothing from the engine.
    doc.close();
    pdfPageToPng(pdf, pngPath, width);
}

} // namespace datagen

#include "LedgerFill.h"
#include "DocumentPart.h"
#include "ErrorText.h"
#include "engine/EngineError.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordDocument.h"
#include "engine/model/WordPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace voucherpad {

namespace {
// The file was written but could not be put in its place: a new engine would
// change nothing.
struct PlacingFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
} // namespace

LedgerFill::LedgerFill(QString templatePath) : m_template(std::move(templatePath))
{
}

LedgerFill::~LedgerFill() = default;

pid_t LedgerFill::enginePid() const
{
    return m_part && m_part->wdfWordApp() ? m_part->wdfWordApp()->ProcessId() : 0;
}

void LedgerFill::ensureEngine()
{
    if (m_part && m_part->documentOpen() && m_part->wdfWordApp() && m_part->wdfWordApp()->IsAlive())
        return;
    // A failed engine goes with its part; the new part starts a fresh one.
    m_part.reset();
    auto part = std::make_unique<wordhost::DocumentPart>();
    if (!part->start())
        throw engine::EngineError(QStringLiteral("文書エンジンを起動できません．"));
    if (part->wdfWordFileOpen(m_template, true).isEmpty())
        throw engine::EngineError(QStringLiteral("ひな形「%1」を開けません．").arg(m_template));
    m_part = std::move(part);
}

void LedgerFill::writeBoxes(const TransferValues &values)
{
    for (const BoxWrite &w : allBoxWrites(values)) {
        const bool ok = w.formatted
            ? m_part->wdfPutTextBoxEx(w.box, w.lineSpace, w.fontSize, w.fontName, w.alignment, w.text)
            : m_part->wdfPutTextBox(w.box, w.text);
        if (!ok)
            throw engine::EngineError(QStringLiteral("ひな形の枠 %1 に書けません．").arg(w.box));
    }
}

void LedgerFill::store(const QString &target, OutputFormat format, bool replace)
{
    const auto gate = m_part->EnterDocument();
    const engine::Word::Document doc = m_part->wdfWordDoc()->document();
    if (format == OutputFormat::Pdf && replace) {
        // The export itself puts a whole file in place or none.
        doc.ExportAsFixedFormat(target, engine::Word::wdExportFormatPDF);
        return;
    }
    const QString temporary = temporaryPathFor(target);
    QDir().mkpath(QFileInfo(temporary).absolutePath());
    QFile::remove(temporary);
    if (format == OutputFormat::Pdf)
        doc.ExportAsFixedFormat(temporary, engine::Word::wdExportFormatPDF);
    else
        doc.SaveCopyAs(temporary, doc.FileFormatFor(target));
    if (const QString error = commitFile(temporary, target, replace); !error.isEmpty())
        throw PlacingFailed(error.toStdString());
}

void LedgerFill::printOn(const QString &queue, int copies, bool drawing)
{
    const auto gate = m_part->EnterDocument();
    m_part->wdfWordApp()->FilePrintSetup(queue, true);
    engine::Word::Document doc = m_part->wdfWordDoc()->document();
    // Values only, for pre-printed forms, as the form prints them: a hidden
    // copy without its header, the template itself untouched.
    std::optional<engine::Word::PrintCopy> copy;
    if (!drawing) {
        copy.emplace(doc);
        copy->DeletePrimaryHeader();
        doc = copy->document();
    }
    engine::Word::PrintOutOptions options;
    options.Background = false;
    options.Copies = QString::number(copies);
    doc.PrintOut(options);
}

QString LedgerFill::withRetry(const TransferValues &values, const std::function<void()> &finish, const QString &staging)
{
    QString first;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ensureEngine();
            writeBoxes(values);
            finish();
            return {};
        } catch (const PlacingFailed &e) {
            return QString::fromStdString(e.what());
        } catch (const std::exception &e) {
            if (first.isEmpty())
                first = wordhost::MessageOf(e);
            // The engine failed on the row: a crash may not be known yet when
            // its last call fails, so whatever went wrong in it, the row gets a
            // new engine and a second try. What the old one left half-written
            // (its lock on the file among it) goes with it.
            m_part.reset();
            if (!staging.isEmpty())
                clearStaging(staging, false);
        }
    }
    return first;
}

QString LedgerFill::write(const TransferValues &values, const QString &target, OutputFormat format, bool replace)
{
    return withRetry(
        values, [&] { store(target, format, replace); }, QFileInfo(target).absolutePath());
}

QString LedgerFill::checkPrinter(const QString &queue)
{
    try {
        ensureEngine();
        const auto gate = m_part->EnterDocument();
        m_part->wdfWordApp()->FilePrintSetup(queue, true);
        return {};
    } catch (const std::exception &e) {
        return wordhost::MessageOf(e);
    }
}

QString LedgerFill::print(const TransferValues &values, const QString &queue, int copies, bool drawing)
{
    // A print the engine failed in may have reached the queue already: the
    // second try can give a sheet twice, which is better than none.
    return withRetry(values, [&] { printOn(queue, copies, drawing); }, {});
}

} // namespace voucherpad

// The overwrite and save buttons: the save dialog, the folder it opens in and
// the name it offers.
#include "Messages.h"
#include "qvVaziVu.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace wordhost {

namespace {

const QString MsgSaveFailed = QStringLiteral("保存に失敗しました．　　");
// Why a save into the program's own folder is refused, and where to save.
const QString MsgNotInProgramFolder =
    QStringLiteral("プログラムのフォルダには保存できません．文書フォルダ（%1）に保存して下さい．　　");
const char *const DialogFileName = "FileName";
const QString DocFilter = QStringLiteral("ワード文書 (*.doc)");
const QString DocxFilter = QStringLiteral("ワード文書 (*.docx)");
const QString PdfFilter = QStringLiteral("PDF (*.pdf)");

bool isPdfPath(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

// Where the user keeps documents: the desktop's documents folder, else home.
QString documentsFolder()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !docs.isEmpty() && QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

} // namespace

QString TqvWordFormEx::DatedSaveName(const QString &BaseName, const QDate &Day)
{
    return DocumentPart::DatedSaveName(BaseName, Day);
}

QString TqvWordFormEx::SaveDialogFileName() const
{
    return SaveDialog1->property(DialogFileName).toString();
}

void TqvWordFormEx::setSaveDialogFileName(const QString &FileName)
{
    SaveDialog1->setProperty(DialogFileName, FileName);
}

void TqvWordFormEx::btnOverWriteClick(QObject *)
{
    m_part->OverWrite();
}

QString TqvWordFormEx::SaveDialogFolder() const
{
    // A name that carries its folder (the last save's, or a deriving form's).
    if (SaveDialogFileName().contains(QLatin1Char('/')))
        return QFileInfo(SaveDialogFileName()).absolutePath();
    if (!m_part->lastSaveFolder().isEmpty())
        return m_part->lastSaveFolder();
    // The document's own folder when it is the user's file: not one made from a
    // template (it has no folder yet), not one shipped beside the program.
    if (FwdfFileFullPath.contains(QLatin1Char('/')) && !LiesInProgramFolder(FwdfFileFullPath))
        return QFileInfo(FwdfFileFullPath).absolutePath();
    return documentsFolder();
}

void TqvWordFormEx::btnFileSaveClick(QObject *)
{
    if (!FwdfFileOpened)
        return;
    if (SaveDialogFileName().isEmpty())
        setSaveDialogFileName(QFileInfo(FwdfFileFullPath).fileName());
    // The dialog starts without filters (see BuildControls): none set means
    // empty, in every UI language.
    if (SaveDialog1->nameFilters().isEmpty()) {
        if (FwdfWordVersionNo < 12) {
            SaveDialog1->setNameFilters({DocFilter});
            SaveDialog1->setDefaultSuffix(QStringLiteral("doc"));
        } else {
            SaveDialog1->setNameFilters({DocFilter, DocxFilter, PdfFilter});
            // The document's own Word type, else the one saves are made to carry.
            QString ext = QFileInfo(FwdfFileFullPath).suffix().toLower();
            if (ext != QLatin1String("doc") && ext != QLatin1String("docx"))
                ext = FwdfFileExt.toLower();
            if (ext == QLatin1String("doc")) {
                SaveDialog1->setDefaultSuffix(QStringLiteral("doc"));
                SaveDialog1->selectNameFilter(DocFilter);
            } else if (ext == QLatin1String("docx")) {
                SaveDialog1->setDefaultSuffix(QStringLiteral("docx"));
                SaveDialog1->selectNameFilter(DocxFilter);
            }
        }
    }
    wdfStopHook(true);
    {
        // The hooks run again however the dialog or the save ends.
        const auto restartHooks = qScopeGuard([this] { wdfStartHook(); });
        SaveDialog1->setDirectory(SaveDialogFolder());
        SaveDialog1->selectFile(QFileInfo(SaveDialogFileName()).fileName());
        if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty()) {
            setSaveDialogFileName(SaveDialog1->selectedFiles().constFirst());
            const bool ok = isPdfPath(SaveDialogFileName()) && FwdfWordVersionNo >= 12
                ? wdfWordFileExportPdf(SaveDialogFileName())
                : wdfWordFileSave(SaveDialogFileName());
            if (!ok) {
                // The shipped documents are never written: the user learns why,
                // and the next save starts in the documents folder.
                if (LiesInProgramFolder(SaveDialogFileName())) {
                    const QString docs = documentsFolder();
                    wdfNotice(this,
                        MsgSaveFailed + QLatin1Char('\n') + MsgNotInProgramFolder.arg(QDir::toNativeSeparators(docs)),
                        CaptionInfo);
                    setSaveDialogFileName(docs + QLatin1Char('/') + QFileInfo(SaveDialogFileName()).fileName());
                } else {
                    wdfNotice(this, MsgSaveFailed, CaptionInfo);
                }
                RepaintWordWindow();
            }
        } else {
            RepaintWordWindow();
        }
    }
}

} // namespace wordhost

// Saving: the overwrite, the save under a new name and its dialog, the path a
// save goes to, and the overwrite button's state.
#include "qvVaziVu.h"
#include "HostLog.h"
#include "Messages.h"
#include "OffThread.h"
#include "engine/EngineError.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

namespace wordhost {

namespace {

const QString MsgSaveFailed = QStringLiteral("保存に失敗しました．　　");
const QString CaptionInfo = QStringLiteral("情報");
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

engine::EngineError cannotOverwrite(const QString &path, const QString &reason)
{
    return engine::EngineError(QStringLiteral("「%1」を上書きできません．%2").arg(QFileInfo(path).fileName(), reason));
}

// The new content is written beside the file and takes its place only once it
// is complete: a failed write leaves the file as it was. The folder is the
// document's own, which the user can write to (the program's folder usually is
// not), and a rename within it replaces the file in one step.
void overwriteFile(const engine::Word::Document &doc, const QString &docPath)
{
    const QFileInfo given(docPath);
    // A link stays a link: its target gets the new content.
    const QString real = given.isSymLink() && given.exists() ? given.canonicalFilePath() : given.absoluteFilePath();
    const QFileInfo file(real);
    if (file.exists() && !file.isWritable())
        throw cannotOverwrite(docPath, QStringLiteral("読み取り専用です．"));
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    QTemporaryFile temp(file.absolutePath() + QStringLiteral("/_qvVaziVu_Temp_XXXXXX") + suffix);
    if (!temp.open())
        throw cannotOverwrite(docPath, QStringLiteral("フォルダに書き込めません．"));
    temp.close();
    doc.SaveCopyAs(temp.fileName(), doc.FileFormatFor(docPath));
    if (file.exists())
        QFile::setPermissions(temp.fileName(), file.permissions());
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(real).constData()) != 0)
        throw cannotOverwrite(docPath, QStringLiteral("ファイルを置き換えられません．"));
    temp.setAutoRemove(false); // it is the document's file now
}

} // namespace

QString TqvWordFormEx::SaveTargetPath(const QString &SavePath, const QString &FileExt)
{
    if (FileExt.isEmpty())
        return SavePath;
    const QString name = SavePath.mid(SavePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot).toLower();
    // ".doc" lies inside ".docx": such a name keeps its extension.
    if (ext.contains(QLatin1Char('.') + FileExt.toLower()))
        return SavePath;
    return SavePath + QLatin1Char('.') + FileExt;
}

QString TqvWordFormEx::DatedSaveName(const QString &BaseName, const QDate &Day)
{
    return Day.toString(QStringLiteral("yyyy年MM月dd日_")) + BaseName;
}

QString TqvWordFormEx::SaveDialogFileName() const
{
    return SaveDialog1->property(DialogFileName).toString();
}

void TqvWordFormEx::setSaveDialogFileName(const QString &FileName)
{
    SaveDialog1->setProperty(DialogFileName, FileName);
}

void TqvWordFormEx::RepaintWordWindow()
{
    // Only the picture is at stake: a repaint that fails changes no result.
    try {
        if (FwdfWordApp && FwdfWordHandle != 0)
            FwdfWordApp->ScreenRefresh();
    } catch (const std::exception &) {
    }
}

void TqvWordFormEx::btnOverWriteClick(QObject *)
{
    if (!FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    const QString DocPath = FwdfFileFullPath;
    // The shipped documents stay as shipped; the button is off for them.
    if (LiesInProgramFolder(DocPath))
        throw cannotOverwrite(DocPath, QStringLiteral("プログラムのフォルダにある文書です．"));
    {
        setUpdatesEnabled(false);
        const auto unlock = qScopeGuard([this] {
            setUpdatesEnabled(true);
            RepaintWordWindow();
        });
        overwriteFile(FwdfWordDoc->document(), DocPath);
        FwdfWordDoc->setSaved(true);
        // What the save left pending is handled while the window is still
        // locked; a click or key given meanwhile (閉じる) waits for the save.
        ProcessEventsWithoutUserInput();
    }
}

QString TqvWordFormEx::SaveDialogFolder() const
{
    // A name that carries its folder (the last save's, or a deriving form's).
    if (SaveDialogFileName().contains(QLatin1Char('/')))
        return QFileInfo(SaveDialogFileName()).absolutePath();
    if (!m_lastSaveFolder.isEmpty())
        return m_lastSaveFolder;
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
                wdfNotice(this, MsgSaveFailed, CaptionInfo);
                RepaintWordWindow();
            }
        } else {
            RepaintWordWindow();
        }
    }
}

bool TqvWordFormEx::wdfWordFileExportPdf(const QString &SavePath)
{
    const auto gate = EnterDocument();
    if (!FwdfFileOpened || SavePath.isEmpty())
        return false;
    const QString Target = SaveTargetPath(SavePath, QStringLiteral("pdf"));
    if (LiesInProgramFolder(Target)) {
        qCWarning(lcHost) << "no export into the program's folder:" << Target;
        return false;
    }
    try {
        FwdfWordDoc->document().ExportAsFixedFormat(Target, engine::Word::wdExportFormatPDF);
    } catch (const std::exception &e) {
        qCWarning(lcHost) << "exporting" << Target << "failed:" << MessageOf(e);
        return false;
    }
    m_lastSaveFolder = QFileInfo(Target).absolutePath();
    return true;
}

bool TqvWordFormEx::wdfWordFileSave(const QString &SavePath)
{
    const auto gate = EnterDocument();
    bool Result = false;
    if (FOnBeforeWordFileSave)
        FOnBeforeWordFileSave(this);
    if (SavePath == FwdfFileFullPath) {
        try {
            btnOverWriteClick(nullptr);
            Result = true;
        } catch (const std::exception &e) {
            qCWarning(lcHost) << "overwriting failed:" << MessageOf(e);
            Result = false;
        }
    } else {
        if (!FwdfFileOpened)
            return false;
        const QString Target = SaveTargetPath(SavePath, FwdfFileExt);
        engine::Word::Document Doc = FwdfWordApp->ActiveDocument();
        if (FwdfWordVersionNo >= 12 && QFileInfo(Target).suffix().toUpper() == QLatin1String("DOCX")) {
            try {
                Doc.Convert();
            } catch (const std::exception &e) {
                qCWarning(lcHost) << "converting before the save failed:" << MessageOf(e);
            }
        }
        setUpdatesEnabled(false);
        try {
            // Not a user's place: a save there could replace a shipped document.
            if (LiesInProgramFolder(Target))
                throw engine::EngineError(QStringLiteral("プログラムのフォルダには保存できません．"));
            Doc.SaveAs(Target);
            FwdfWordDoc->setSaved(true);
            FwdfFileFullPath = Doc.FullName();
            m_connection->documentSavedAs(FwdfFileFullPath);
            setWindowTitle(QFileInfo(Doc.Name()).completeBaseName());
            m_lastSaveFolder = QFileInfo(FwdfFileFullPath).absolutePath();
            Result = true;
        } catch (const std::exception &e) {
            // The caller tells the user: the method's result is the report.
            qCWarning(lcHost) << "saving as" << Target << "failed:" << MessageOf(e);
        }
    }
    setUpdatesEnabled(true);
    RepaintWordWindow();
    IsOverwritable = Result;
    UpdateToolButtons();
    if (FOnAfterWordFileSave)
        FOnAfterWordFileSave(this);
    return Result;
}

} // namespace wordhost

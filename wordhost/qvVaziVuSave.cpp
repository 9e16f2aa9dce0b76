// Saving: the overwrite, the save under a new name and its dialog, the path a
// save goes to, and the overwrite button's state.
#include "qvVaziVu.h"
#include "HostLog.h"
#include "Messages.h"
#include "engine/EngineError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cstdio>

namespace wordhost {

namespace {

const QString MsgSaveFailed = QStringLiteral("保存に失敗しました．　　");
const QString CaptionInfo = QStringLiteral("情報");
const char *const DialogFileName = "FileName";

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

void TqvWordFormEx::btnOverWriteClick(QObject *Sender)
{
    if (!FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    const QString DocPath = FwdfFileFullPath;
    {
        setUpdatesEnabled(false);
        const auto unlock = qScopeGuard([this] {
            setUpdatesEnabled(true);
            RepaintWordWindow();
        });
        overwriteFile(FwdfWordDoc->document(), DocPath);
        FwdfWordDoc->setSaved(true);
        QCoreApplication::processEvents();
    }
    if (FwdfWordHandle != 0 && Sender && FwdfDlgWordFocused)
        FwdfWordApp->Activate();
}

void TqvWordFormEx::btnFileSaveClick(QObject *Sender)
{
    if (!FwdfFileOpened)
        return;
    if (SaveDialogFileName().isEmpty())
        setSaveDialogFileName(QFileInfo(FwdfFileFullPath).fileName());
    const QStringList unset{QStringLiteral("All Files (*)")};
    if (SaveDialog1->nameFilters().isEmpty() || SaveDialog1->nameFilters() == unset) {
        if (FwdfWordVersionNo < 12) {
            SaveDialog1->setNameFilters({QStringLiteral("ワード文書 (*.doc)")});
            SaveDialog1->setDefaultSuffix(QStringLiteral("doc"));
        } else {
            const QStringList filters{QStringLiteral("ワード文書 (*.doc)"), QStringLiteral("ワード文書 (*.docx)")};
            SaveDialog1->setNameFilters(filters);
            const QString ext = QFileInfo(FwdfFileFullPath).suffix().toUpper();
            if (ext == QLatin1String("DOC")) {
                SaveDialog1->setDefaultSuffix(QStringLiteral("doc"));
                SaveDialog1->selectNameFilter(filters[0]);
            } else if (ext == QLatin1String("DOCX")) {
                SaveDialog1->setDefaultSuffix(QStringLiteral("docx"));
                SaveDialog1->selectNameFilter(filters[1]);
            }
        }
    }
    wdfStopHook(true);
    {
        // The hooks run again however the dialog or the save ends.
        const auto restartHooks = qScopeGuard([this] { wdfStartHook(); });
        // The dialog opens where the name points, else on the current file's folder.
        const QFileInfo name(SaveDialogFileName());
        const QString folder = SaveDialogFileName().contains(QLatin1Char('/')) ? name.absolutePath()
            : FwdfFileFullPath.contains(QLatin1Char('/'))                     ? QFileInfo(FwdfFileFullPath).absolutePath()
                                                                               : QDir::homePath();
        SaveDialog1->setDirectory(folder);
        SaveDialog1->selectFile(name.fileName());
        if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty()) {
            setSaveDialogFileName(SaveDialog1->selectedFiles().constFirst());
            if (!wdfWordFileSave(SaveDialogFileName())) {
                wdfNotice(this, MsgSaveFailed, CaptionInfo);
                RepaintWordWindow();
            }
        } else {
            RepaintWordWindow();
        }
    }
    if (FwdfWordHandle != 0 && Sender && FwdfDlgWordFocused)
        FwdfWordApp->Activate();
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
            Doc.SaveAs(Target);
            FwdfWordDoc->setSaved(true);
            FwdfFileFullPath = Doc.FullName();
            setWindowTitle(QFileInfo(Doc.Name()).completeBaseName());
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

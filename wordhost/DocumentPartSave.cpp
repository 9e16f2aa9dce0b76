// Saving: the overwrite of the document's own file, the save under a name, the
// PDF export, and the path a save goes to.
#include "DocumentPartPrivate.h"
#include "ErrorText.h"
#include "HostLog.h"
#include "OffThread.h"
#include "engine/EngineError.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cstdio>

namespace wordhost {

namespace {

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

QString DocumentPart::SaveTargetPath(const QString &SavePath, const QString &FileExt)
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

QString DocumentPart::DatedSaveName(const QString &BaseName, const QDate &Day)
{
    return Day.toString(QStringLiteral("yyyy年MM月dd日_")) + BaseName;
}

void DocumentPart::OverWrite()
{
    if (!d->FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    const QString DocPath = d->f.FwdfFileFullPath;
    // The shipped documents stay as shipped; the button is off for them.
    if (LiesInProgramFolder(DocPath))
        throw cannotOverwrite(DocPath, QStringLiteral("プログラムのフォルダにある文書です．"));
    d->view->viewLockUpdates(true);
    const auto unlock = qScopeGuard([this] {
        d->view->viewLockUpdates(false);
        RepaintWordWindow();
    });
    overwriteFile(d->FwdfWordDoc->document(), DocPath);
    d->FwdfWordDoc->setSaved(true);
    // What the save left pending is handled while the view is still locked; a
    // click or key given meanwhile (閉じる) waits for the save.
    ProcessEventsWithoutUserInput();
}

bool DocumentPart::wdfWordFileExportPdf(const QString &SavePath)
{
    const auto gate = EnterDocument();
    if (!d->FwdfFileOpened || SavePath.isEmpty())
        return false;
    const QString Target = SaveTargetPath(SavePath, QStringLiteral("pdf"));
    if (LiesInProgramFolder(Target)) {
        qCWarning(lcHost) << "no export into the program's folder:" << Target;
        return false;
    }
    try {
        d->FwdfWordDoc->document().ExportAsFixedFormat(Target, engine::Word::wdExportFormatPDF);
    } catch (const std::exception &e) {
        qCWarning(lcHost) << "exporting" << Target << "failed:" << MessageOf(e);
        return false;
    }
    d->m_lastSaveFolder = QFileInfo(Target).absolutePath();
    return true;
}

bool DocumentPart::wdfWordFileSave(const QString &SavePath)
{
    const auto gate = EnterDocument();
    bool Result = false;
    if (d->f.FOnBeforeWordFileSave)
        d->f.FOnBeforeWordFileSave(d->sender());
    if (SavePath == d->f.FwdfFileFullPath) {
        try {
            OverWrite();
            Result = true;
        } catch (const std::exception &e) {
            qCWarning(lcHost) << "overwriting failed:" << MessageOf(e);
            Result = false;
        }
    } else {
        if (!d->FwdfFileOpened)
            return false;
        const QString Target = SaveTargetPath(SavePath, d->f.FwdfFileExt);
        engine::Word::Document Doc = d->FwdfWordApp->ActiveDocument();
        if (d->f.FwdfWordVersionNo >= 12 && QFileInfo(Target).suffix().toUpper() == QLatin1String("DOCX")) {
            try {
                Doc.Convert();
            } catch (const std::exception &e) {
                qCWarning(lcHost) << "converting before the save failed:" << MessageOf(e);
            }
        }
        d->view->viewLockUpdates(true);
        try {
            // Not a user's place: a save there could replace a shipped document.
            if (LiesInProgramFolder(Target))
                throw engine::EngineError(QStringLiteral("プログラムのフォルダには保存できません．"));
            Doc.SaveAs(Target);
            d->FwdfWordDoc->setSaved(true);
            d->f.FwdfFileFullPath = Doc.FullName();
            d->m_connection->documentSavedAs(d->f.FwdfFileFullPath);
            d->view->viewTitle(QFileInfo(Doc.Name()).completeBaseName());
            d->m_lastSaveFolder = QFileInfo(d->f.FwdfFileFullPath).absolutePath();
            Result = true;
        } catch (const std::exception &e) {
            // The caller tells the user: the method's result is the report.
            qCWarning(lcHost) << "saving as" << Target << "failed:" << MessageOf(e);
        }
    }
    d->view->viewLockUpdates(false);
    RepaintWordWindow();
    d->f.IsOverwritable = Result;
    d->view->viewCommandsChanged();
    if (d->f.FOnAfterWordFileSave)
        d->f.FOnAfterWordFileSave(d->sender());
    return Result;
}

} // namespace wordhost

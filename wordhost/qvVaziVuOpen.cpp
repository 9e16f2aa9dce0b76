// Opening documents: the open method, the check before it, the unsaved-changes
// question and the Open and New buttons.
#include "qvVaziVu.h"
#include "HostLog.h"
#include "KeyRouting.h"
#include "LoadProgress.h"
#include "Messages.h"
#include "OffThread.h"
#include "engine/EngineError.h"
#include "engine/process/LockFile.h"
#include "platform/FileTrial.h"
#include "platform/WindowDocking.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace wordhost {

namespace {
const QString MsgNotSaved = QStringLiteral("現在の文書は変更されています．変更を破棄してよろしいですか．　　");
const QString MsgSamePath = QStringLiteral("現在と同名の文書です．置換えてよろしいですか．　　");
const QString MsgInUse = QStringLiteral("この文書は他の方が使用中です．使用できません．　　");
const QString MsgNotFound = QStringLiteral("指定した文書が見つかりません．文書名を確認して下さい．　　");
const QString MsgNoReadPermission = QStringLiteral("文書「%1」を読み取る権限がありません．権限を確認して下さい．　　");
const QString CaptionConfirm = QStringLiteral("確認");
const QString CaptionInfo = QStringLiteral("情報");
// Whether the document has unsaved changes is one quick question to the engine.
constexpr int SavedQueryBoundMs = 5000;

} // namespace

QString TqvWordFormEx::wdfWordFileOpen(const QString &OPenFilePath, bool IsTemplete)
{
    // The open's steps are the life's (FormLife::open), the form's share of
    // them follows.
    return m_life.open(OPenFilePath, IsTemplete);
}

std::optional<TOpenTarget> TqvWordFormEx::lifeCheckOpen(const QString &path, bool asTemplate, QString &failure)
{
    TOpenTarget target{path, false, std::nullopt};
    const QString U = path.toUpper();
    target.isTemplate = asTemplate || QFileInfo(U).suffix() == QLatin1String("DOT");
    // The engine's default template needs no file and no check.
    if (target.isTemplate && U == QLatin1String("NORMAL.DOT"))
        return target;
    target.path = InProgramFolder(path);
    if (!CheckFileOpenable(target.path, &failure))
        return std::nullopt;
    if (target.isTemplate)
        target.templatePath = target.path;
    return target;
}

void TqvWordFormEx::lifeConnectForOpen()
{
    LockUpdates(true);
    wdfWordAppConnect();
    // Loading shows the engine's window: inside the panel, not on the desktop.
    // One docked already is left mapped.
    if (!platform::isDescendant(FwdfWordHandle, PanelLeft->winId()))
        platform::dockWindow(FwdfWordHandle, PanelLeft->winId(), PanelLeft->size());
    if (FOnBeforeWordFileOpen)
        FOnBeforeWordFileOpen(this);
}

TLoadResult TqvWordFormEx::lifeLoad(const TOpenTarget &target)
{
    // The form is drawn while the engine loads: a load may take up to its
    // bound, and a form that does not repaint meanwhile looks hung.
    LockUpdates(false);
    const engine::Word::Document doc = LoadKeepingFormPainted(target.isTemplate, target.templatePath, target.path);
    LockUpdates(true);
    m_connection->attachDocument(doc);
    FwdfWordDoc->setSaved(true);
    setWindowTitle(QFileInfo(FwdfWordDoc->Name()).completeBaseName());
    FwdfFileFullPath = FwdfWordDoc->FullName();
    wdfStartHook();
    const bool opened = FwdfWordApp->Documents().Count() > 0;
    // A document beside the program is the program's own, never the user's
    // file to write back.
    IsOverwritable = !target.isTemplate && !LiesInProgramFolder(target.path);
    ++m_documentSerial;
    return {FwdfFileFullPath, opened};
}

void TqvWordFormEx::lifeSettle()
{
    DockWordWindow();
    // The docking ran the event loop: the engine answers once more before
    // the open's last calls, or it is ended within the bound.
    LockUpdates(false);
    const auto gate = EnterDocument(EngineAnswerBoundMs);
    if (FwdfDlgWordFocused)
        m_keyRouting->keysToEngine();
    FwdfWordApp->ScreenRefresh();
}

void TqvWordFormEx::lifeOpenSucceeded()
{
    LockUpdates(false);
    if (FwdfFileOpened && FOnAfterWordFileOpen)
        FOnAfterWordFileOpen(this);
}

std::optional<QString> TqvWordFormEx::lifeOwnFile() const
{
    if (!IsOverwritable)
        return std::nullopt;
    return FwdfFileFullPath;
}

void TqvWordFormEx::lifeOpenFailed()
{
    // A live engine's window stays docked so the form remains usable; one the
    // load had to end has left an empty panel, and Open replaces it.
    if (FwdfWordApp && !FwdfWordApp->IsAlive())
        OnEngineDialogs(false, 0);
    else if (FwdfWordApp && FwdfWordHandle && !platform::isDescendant(FwdfWordHandle, PanelLeft->winId()))
        DockAfterFailedOpen();
    wdfStartHook();
    LockUpdates(false);
}

void TqvWordFormEx::lifeOpenOver()
{
    LockUpdates(false);
    // A document a spare engine loaded ahead that this open did not claim is
    // closed: the panel never shows a document nobody opened.
    if (FwdfWordApp)
        FwdfWordApp->DropDocumentAhead();
}

void TqvWordFormEx::lifeCloseLater()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

void TqvWordFormEx::LockUpdates(bool locked)
{
    if (locked == m_updatesLocked)
        return;
    m_updatesLocked = locked;
    setUpdatesEnabled(!locked);
}

QString TqvWordFormEx::DocumentExpected() const
{
    const QString p = !m_life.openRequestPath().isEmpty() ? m_life.openRequestPath() : IsCMShowingChanged ? QString() : FwdfFileFullPath;
    return p.isEmpty() ? p : InProgramFolder(p);
}

engine::Word::Document TqvWordFormEx::LoadKeepingFormPainted(bool isTemplate, const std::optional<QString> &templatePath,
                                                             const QString &path)
{
    FwdfWordApp->setLoadBound(FwdfLoadBoundMs);
    engine::Word::Documents documents = FwdfWordApp->Documents();
    engine::Word::Document doc;
    // No shortcut of the form may start another command while the load runs.
    wdfStopHook(false);
    if (!m_loadProgress)
        m_loadProgress = new LoadProgress(CoolBar1);
    m_loadProgress->begin(QFileInfo(path).fileName(), [app = FwdfWordApp] { return app->LoadPercent(); });
    const auto shown = qScopeGuard([this] { m_loadProgress->end(); });
    RunOffThread([&] {
        doc = isTemplate ? documents.Add(templatePath, false, engine::Word::wdNewBlankDocument, true)
                         : documents.Open(path);
    });
    return doc;
}

void TqvWordFormEx::DockAfterFailedOpen()
{
    try {
        DockWordWindow();
    } catch (const std::exception &e) {
        qCWarning(lcHost) << "docking the engine after a failed open:" << MessageOf(e);
    }
}

bool TqvWordFormEx::CheckFileOpenable(const QString &Path, QString *Refusal)
{
    auto refuse = [&](const QString &message) {
        wdfNotice(this, message, CaptionInfo);
        if (Refusal)
            *Refusal = message;
        return false;
    };
    if (Path.isEmpty())
        return false;
    if (!QFileInfo(Path).exists()) // follows links
        return refuse(MsgNotFound);
    if (FwdfFileOpened && Path == FwdfFileFullPath)
        return wdfQuestion(this, MsgSamePath, CaptionConfirm) == QMessageBox::Ok;
    // A file the program may not read would only fail later, inside the engine.
    if (::faccessat(AT_FDCWD, QFile::encodeName(Path).constData(), R_OK, AT_EACCESS) != 0)
        return refuse(MsgNoReadPermission.arg(QFileInfo(Path).fileName()));
    if (platform::isReadOnlyFile(Path))
        return true;
    // An engine of ours still ending in the background holds it no longer: it
    // is ended now, its lock file with it.
    engine::TWordApplication::ReleaseFromEndingEngines(Path);
    // In use: another engine holds its lock file on it, or another program holds
    // a lock on the file itself.
    if (!platform::trialOpen(Path) || engine::LockFile::heldByLiveOwner(Path, FwdfWordApp ? FwdfWordApp->ProfileDir() : QString()))
        return refuse(MsgInUse);
    return true;
}

bool TqvWordFormEx::wdfCheckNoFileSaved()
{
    if (!FwdfFileOpened)
        return true;
    // The user touched the document while a box write kept its saved state:
    // it counts as changed from now on, also past a question answered No.
    if (m_savedStateHold->takePending()) {
        const auto gate = EnterDocument(SavedQueryBoundMs);
        FwdfWordDoc->setSaved(false);
    }
    // An engine that cannot say within the bound is hung: it is killed, and the
    // error reaches the caller (the close then goes on without a question).
    // With no box write waiting, the state the engine last reported is the
    // answer: an engine still laying out a long document answers a question
    // only between its steps, and the form would stay on screen meanwhile.
    std::optional<bool> known;
    if (m_textBoxQueue->idle() && FwdfWordDoc->isConnected())
        known = FwdfWordDoc->document().SavedAsKnown();
    bool saved = known.value_or(false);
    if (!known) {
        const auto gate = EnterDocument(SavedQueryBoundMs);
        saved = FwdfWordDoc->Saved();
    }
    if (!saved)
        return wdfQuestion(this, MsgNotSaved, CaptionConfirm) == QMessageBox::Ok;
    return true;
}

void TqvWordFormEx::btnFileOpenClick(QObject *)
{
    if (wdfCheckNoFileSaved()) {
        // The dialog starts without filters (see BuildControls): none set means
        // empty, in every UI language.
        if (OpenDialog1->nameFilters().isEmpty()) {
            if (FwdfWordVersionNo >= 12)
                OpenDialog1->setNameFilters({QStringLiteral("ワード文書 (*.doc *.docx)"), QStringLiteral("すべてのファイル (*)")});
            else
                OpenDialog1->setNameFilters({QStringLiteral("ワード文書 (*.doc)")});
        }
        wdfStopHook(true);
        if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
            const QString chosen = OpenDialog1->selectedFiles().constFirst();
            QString r;
            try {
                r = wdfWordFileOpen(chosen, false);
            } catch (const std::exception &) {
                FwdfFileFullPath.clear();
                wdfStartHook();
                throw;
            }
            FwdfFileFullPath = r;
        }
        wdfStartHook();
    }
}

void TqvWordFormEx::btnNewDocClick(QObject *)
{
    // Hidden unless a deriving form shows it and gives it its work.
}

} // namespace wordhost

// The part as the port of its life (FormLife.h): what each of the life's
// decisions does to the engine connection, and what it asks of the view.
#include "DocumentPartPrivate.h"
#include "ErrorText.h"
#include "HostLog.h"
#include "OffThread.h"
#include "engine/EngineError.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

namespace wordhost {

namespace {
const QString MsgEngineEnded = QStringLiteral("ワードプロセッサが終了しました．　　");
const QString MsgEngineEndedReopen = QStringLiteral("ワードプロセッサが終了しました．文書を開き直しますか．　　");
} // namespace

std::uint64_t DocumentPartPrivate::lifeEngineId() const
{
    return m_connection->engineId();
}

bool DocumentPartPrivate::lifeEngineEndedUnexpectedly(int ms)
{
    return FwdfWordApp && FwdfWordApp->WaitForExit(ms) && FwdfWordApp->EndedUnexpectedly();
}

QString DocumentPartPrivate::lifeMessageOf(const std::exception &e) const
{
    return MessageOf(e);
}

bool DocumentPartPrivate::lifeHasEngineWindow() const
{
    // Without a view the engine has no window, and its frame is where loads go.
    return m_headless ? m_connection->isOpen() : FwdfWordHandle != 0;
}

bool DocumentPartPrivate::lifeFormVisible() const
{
    return view->viewShown();
}

void DocumentPartPrivate::lifeStateChanged(TFormLifeState state)
{
    view->viewStateChanged(state);
}

void DocumentPartPrivate::lifeWatchKeys()
{
    view->viewWatchKeys(true);
}

void DocumentPartPrivate::lifeOpenBegins()
{
    view->viewOpenBegins();
}

std::optional<TOpenTarget> DocumentPartPrivate::lifeCheckOpen(const QString &path, bool asTemplate, QString &failure)
{
    TOpenTarget target{path, false, std::nullopt};
    const QString U = path.toUpper();
    target.isTemplate = asTemplate || QFileInfo(U).suffix() == QLatin1String("DOT");
    // The engine's default template needs no file and no check.
    if (target.isTemplate && U == QLatin1String("NORMAL.DOT"))
        return target;
    target.path = DocumentPart::InProgramFolder(path);
    if (!q.CheckFileOpenable(target.path, &failure))
        return std::nullopt;
    if (target.isTemplate)
        target.templatePath = target.path;
    return target;
}

void DocumentPartPrivate::lifeConnectForOpen()
{
    view->viewLockUpdates(true);
    q.wdfWordAppConnect();
    // Loading shows the engine's window: inside the view, not on the desktop.
    view->viewDockForLoad();
    if (f.FOnBeforeWordFileOpen)
        f.FOnBeforeWordFileOpen(sender());
}

TLoadResult DocumentPartPrivate::lifeLoad(const TOpenTarget &target)
{
    // The view is drawn while the engine loads: a load may take up to its
    // bound, and a window that does not repaint meanwhile looks hung.
    view->viewLockUpdates(false);
    const engine::Word::Document doc = LoadKeepingViewPainted(target.isTemplate, target.templatePath, target.path);
    view->viewLockUpdates(true);
    m_connection->attachDocument(doc);
    FwdfWordDoc->setSaved(true);
    view->viewTitle(QFileInfo(FwdfWordDoc->Name()).completeBaseName());
    f.FwdfFileFullPath = FwdfWordDoc->FullName();
    view->viewWatchKeys(true);
    const bool opened = FwdfWordApp->Documents().Count() > 0;
    // A document beside the program is the program's own, never the user's
    // file to write back.
    f.IsOverwritable = !target.isTemplate && !DocumentPart::LiesInProgramFolder(target.path);
    ++m_documentSerial;
    return {f.FwdfFileFullPath, opened};
}

void DocumentPartPrivate::lifeSettle()
{
    view->viewDockEngine();
    // The docking ran the event loop: the engine answers once more before
    // the open's last calls, or it is ended within the bound.
    view->viewLockUpdates(false);
    const auto gate = q.EnterDocument(DocumentPart::EngineAnswerBoundMs);
    view->viewSettled();
    if (FwdfWordHandle != 0)
        FwdfWordApp->ScreenRefresh();
}

void DocumentPartPrivate::lifeOpenSucceeded()
{
    view->viewLockUpdates(false);
    if (FwdfFileOpened && f.FOnAfterWordFileOpen)
        f.FOnAfterWordFileOpen(sender());
}

std::optional<QString> DocumentPartPrivate::lifeOwnFile() const
{
    if (!f.IsOverwritable)
        return std::nullopt;
    return f.FwdfFileFullPath;
}

void DocumentPartPrivate::lifeOpenFailed()
{
    // A live engine's window stays in the view so the view remains usable; one
    // the load had to end has left it empty, and an open replaces it.
    if (FwdfWordApp && !FwdfWordApp->IsAlive()) {
        if (std::exchange(m_engineDialogUp, false))
            emit q.engineDialogsChanged(false, 0);
    } else if (FwdfWordApp && FwdfWordHandle) {
        view->viewDockAfterFailedOpen();
    }
    view->viewWatchKeys(true);
    view->viewLockUpdates(false);
}

void DocumentPartPrivate::lifeOpenOver()
{
    view->viewLockUpdates(false);
    // A document a spare engine loaded ahead that this open did not claim is
    // closed: the view never shows a document nobody opened.
    if (FwdfWordApp)
        FwdfWordApp->DropDocumentAhead();
}

void DocumentPartPrivate::lifeCloseLater()
{
    view->viewCloseLater();
}

void DocumentPartPrivate::lifeDropDeadEngine()
{
    f.IsOverwritable = false;
    // Nothing more is asked of the dead engine, and its window id, which X may
    // hand to another client, is never used again.
    q.CloseConnection();
}

void DocumentPartPrivate::lifePrepareFreshEngine()
{
    // The view takes the engine started now, and the document reopened goes
    // into it, as it has held none.
    if (!m_headless)
        engine::TWordApplication::KeepSpareEngine();
}

bool DocumentPartPrivate::lifeAskReopen()
{
    return view->viewQuestion(MsgEngineEndedReopen, CaptionConfirm);
}

void DocumentPartPrivate::lifeTellEngineEnded()
{
    view->viewNotice(MsgEngineEnded, CaptionInfo);
}

void DocumentPartPrivate::lifeConnectFresh()
{
    q.wdfWordAppConnect();
    view->viewDockEngine();
    view->viewCommandsChanged();
}

void DocumentPartPrivate::lifeDocumentReopened()
{
    view->viewDocumentReopened();
}

void DocumentPartPrivate::lifeShowError(const QString &message)
{
    view->viewShowError(message);
}

void DocumentPartPrivate::lifeUseOver()
{
    if (FwdfWordApp)
        FwdfWordApp->DisarmWatchdog();
    // Once the action that waited is done, as a message raised during it would be.
    if (!m_writeFailures.isEmpty())
        QTimer::singleShot(0, &q, [this] { ShowWriteFailures(); });
}

bool DocumentPartPrivate::lifeDiscardAllowed()
{
    return q.wdfCheckNoFileSaved();
}

void DocumentPartPrivate::lifeCloseForm()
{
    view->viewClose();
    q.CloseConnection();
    f.IsOverwritable = false;
    f.FwdfFileFullPath.clear();
    view->viewClosed();
}

QString DocumentPartPrivate::DocumentExpected() const
{
    const QString p = !m_life.openRequestPath().isEmpty() ? m_life.openRequestPath()
        : m_life.showingChanged()                         ? QString()
                                                          : f.FwdfFileFullPath;
    return p.isEmpty() ? p : DocumentPart::InProgramFolder(p);
}

engine::Word::Document DocumentPartPrivate::LoadKeepingViewPainted(
    bool isTemplate, const std::optional<QString> &templatePath, const QString &path)
{
    FwdfWordApp->setLoadBound(f.FwdfLoadBoundMs);
    engine::Word::Documents documents = FwdfWordApp->Documents();
    engine::Word::Document doc;
    // No shortcut of the view may start another command while the load runs.
    view->viewWatchKeys(false);
    view->viewLoadBegins(QFileInfo(path).fileName(), [app = FwdfWordApp] { return app->LoadPercent(); });
    const auto shown = qScopeGuard([this] { view->viewLoadEnds(); });
    RunOffThread([&] {
        doc = isTemplate ? documents.Add(templatePath, false, engine::Word::wdNewBlankDocument, true)
                         : documents.Open(path);
    });
    return doc;
}

} // namespace wordhost

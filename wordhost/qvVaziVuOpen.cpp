// Opening documents: the open method, the check before it, the unsaved-changes
// question and the Open and New buttons.
#include "qvVaziVu.h"
#include "HostLog.h"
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

// The form is not drawn while the engine is restarted and docked; drawing comes
// back on every way out of an open, also when the engine fails half-way.
struct UpdatesLock {
    QWidget *form;
    explicit UpdatesLock(QWidget *w) : form(w) { form->setUpdatesEnabled(false); }
    ~UpdatesLock() { form->setUpdatesEnabled(true); }
};
} // namespace

namespace {
// Keeps a close asked for while a document opens until the open is over (its
// load is bounded); the form then closes as asked. The open runs the event
// loop (the load, the docking), and a close inside it would end the
// connection under the open's feet.
class CloseAfterLoad : public QObject {
public:
    explicit CloseAfterLoad(QWidget *form) : m_form(form) { form->installEventFilter(this); }
    ~CloseAfterLoad() override
    {
        m_form->removeEventFilter(this);
        if (m_wanted)
            QTimer::singleShot(0, m_form, [form = m_form] { form->close(); });
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Close)
            return false;
        m_wanted = true;
        e->ignore();
        return true;
    }

private:
    QWidget *m_form;
    bool m_wanted = false;
};
} // namespace

QString TqvWordFormEx::wdfWordFileOpen(const QString &OPenFilePath, bool IsTemplete)
{
    // The form knows which path it asked for, also when the engine names the
    // result otherwise (a new document from a template has no file yet): an
    // engine that ends later is offered back with it.
    m_openRequestPath = OPenFilePath;
    // An engine that ends while the open uses it is told of once the open is
    // over, by the engine-lost path.
    // Before the showing change the open does nothing (OpenDocument), and the
    // form stays as it is.
    const bool opening = IsCMShowingChanged;
    if (opening)
        SetFormState(TFormState::Opening);
    struct Clear {
        TqvWordFormEx &form;
        bool opening;
        ~Clear()
        {
            form.m_openRequestPath.clear();
            if (opening && form.m_state == TFormState::Opening)
                form.SetFormState(TFormState::Ready);
            form.EngineLostAfterGate();
        }
    } clear{*this, opening};
    CloseAfterLoad closeLater(this);
    // A document a spare engine loaded ahead that this open did not claim is
    // closed: the panel never shows a document nobody opened.
    const auto dropAhead = qScopeGuard([this] {
        if (FwdfWordApp)
            FwdfWordApp->DropDocumentAhead();
    });
    // Whoever waits for this open learns how it ended, whichever way it ends.
    QString refusal;
    QString result;
    try {
        result = OpenDocument(OPenFilePath, IsTemplete, refusal);
    } catch (const std::exception &e) {
        emit openFailed(MessageOf(e));
        throw;
    }
    if (!result.isEmpty() && FwdfFileOpened)
        emit documentOpened(result);
    else if (!OPenFilePath.isEmpty())
        emit openFailed(refusal);
    return result;
}

QString TqvWordFormEx::OpenDocument(const QString &OPenFilePath, bool IsTemplete, QString &failure)
{
    QString result;
    repaint();
    if (!IsCMShowingChanged || FwdfWordHandle == 0)
        return result;
    QString P = OPenFilePath;
    if (P.isEmpty()) {
        wdfStartHook();
        return result;
    }
    const QString U = P.toUpper();
    const bool isTemplate = IsTemplete || QFileInfo(U).suffix() == QLatin1String("DOT");
    // The engine's default template needs no file and no check.
    const bool normalTemplate = isTemplate && U == QLatin1String("NORMAL.DOT");
    std::optional<QString> templateArg;
    if (!normalTemplate) {
        P = InProgramFolder(P);
        if (!CheckFileOpenable(P, &failure))
            return result;
        if (isTemplate)
            templateArg = P;
    }

    std::optional<UpdatesLock> lock(std::in_place, this);
    // Set once the document counts as open: an engine that ends after it takes
    // the document with it, and the engine-lost path offers it again.
    bool counted = false;
    try {
        wdfWordAppConnect();
        // Loading shows the engine's window: inside the panel, not on the desktop.
        // One docked already is left mapped.
        if (!platform::isDescendant(FwdfWordHandle, PanelLeft->winId()))
            platform::dockWindow(FwdfWordHandle, PanelLeft->winId(), PanelLeft->size());
        if (FOnBeforeWordFileOpen)
            FOnBeforeWordFileOpen(this);
        // The form is drawn while the engine loads: a load may take up to its
        // bound, and a form that does not repaint meanwhile looks hung.
        lock.reset();
        const engine::Word::Document doc = LoadKeepingFormPainted(isTemplate, templateArg, P);
        lock.emplace(this);
        m_connection->attachDocument(doc);
        FwdfWordDoc->setSaved(true);
        setWindowTitle(QFileInfo(FwdfWordDoc->Name()).completeBaseName());
        FwdfFileFullPath = FwdfWordDoc->FullName();
        result = FwdfFileFullPath;
        wdfStartHook();
        const bool opened = FwdfWordApp->Documents().Count() > 0;
        // A document beside the program is the program's own, never the user's
        // file to write back.
        IsOverwritable = !isTemplate && !LiesInProgramFolder(P);
        ++m_documentSerial;
        SetFormState(TFormState::Opening, opened);
        counted = FwdfFileOpened;
        DockWordWindow();
        // The docking ran the event loop: the engine answers once more before
        // the open's last calls, or it is ended within the bound.
        lock.reset();
        const auto gate = EnterDocument(EngineAnswerBoundMs);
        if (FwdfDlgWordFocused)
            FwdfWordApp->Activate();
        FwdfWordApp->ScreenRefresh();
    } catch (const std::exception &) {
        // A kill is not instant: what ended the open may be the engine's end.
        if (counted && FwdfWordApp && FwdfWordApp->WaitForExit(1000) && FwdfWordApp->EndedUnexpectedly()) {
            m_reopen = isTemplate ? ReopenTarget{templateArg.value_or(OPenFilePath), true} : ReopenTarget{P, false};
            m_lostWithDocument = true;
            m_engineLostPending = true;
            m_lostApp = FwdfWordApp;
        }
        // The new engine holds no document: the form says so. A live engine's
        // window stays docked so the form remains usable; one the load had to
        // end has left an empty panel, and Open replaces it.
        SetFormState(TFormState::Opening, false);
        if (FwdfWordApp && !FwdfWordApp->IsAlive())
            OnEngineDialogs(false, 0);
        else if (FwdfWordApp && FwdfWordHandle && !platform::isDescendant(FwdfWordHandle, PanelLeft->winId()))
            DockAfterFailedOpen();
        wdfStartHook();
        throw;
    }
    lock.reset();
    if (FwdfFileOpened && FOnAfterWordFileOpen)
        FOnAfterWordFileOpen(this);
    return result;
}


QString TqvWordFormEx::DocumentExpected() const
{
    const QString p = !m_openRequestPath.isEmpty() ? m_openRequestPath : IsCMShowingChanged ? QString() : FwdfFileFullPath;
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

void TqvWordFormEx::btnFileOpenClick(QObject *Sender)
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
    if (FwdfWordHandle != 0 && Sender && FwdfDlgWordFocused)
        FwdfWordApp->Activate();
}

void TqvWordFormEx::btnNewDocClick(QObject *Sender)
{
    if (FwdfWordHandle != 0 && Sender && FwdfDlgWordFocused)
        FwdfWordApp->Activate();
}

} // namespace wordhost

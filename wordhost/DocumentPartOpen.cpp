// Opening documents: the open, the checks before it, and the unsaved-changes
// question.
#include "DocumentPartPrivate.h"
#include "engine/process/LockFile.h"
#include "platform/FileTrial.h"

#include <QFile>
#include <QFileInfo>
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
// Whether the document has unsaved changes is one quick question to the engine.
constexpr int SavedQueryBoundMs = 5000;
} // namespace

QString DocumentPart::wdfWordFileOpen(const QString &path, bool isTemplate)
{
    // The open's steps are the life's (FormLife::open), the part's share of
    // them is its port (DocumentPartLife.cpp).
    return d->m_life.open(path, isTemplate);
}

bool DocumentPart::CheckFileOpenable(const QString &Path, QString *Refusal)
{
    auto refuse = [&](const QString &message) {
        d->view->viewNotice(message, CaptionInfo);
        if (Refusal)
            *Refusal = message;
        return false;
    };
    if (Path.isEmpty())
        return false;
    if (!QFileInfo(Path).exists()) // follows links
        return refuse(MsgNotFound);
    if (d->FwdfFileOpened && Path == d->f.FwdfFileFullPath)
        return d->view->viewQuestion(MsgSamePath, CaptionConfirm);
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
    if (!platform::trialOpen(Path)
        || engine::LockFile::heldByLiveOwner(Path, d->FwdfWordApp ? d->FwdfWordApp->ProfileDir() : QString()))
        return refuse(MsgInUse);
    return true;
}

bool DocumentPart::wdfCheckNoFileSaved()
{
    if (!d->FwdfFileOpened)
        return true;
    // The user touched the document while a box write kept its saved state:
    // it counts as changed from now on, also past a question answered No.
    if (d->m_savedStateHold->takePending()) {
        const auto gate = EnterDocument(SavedQueryBoundMs);
        d->FwdfWordDoc->setSaved(false);
    }
    // An engine that cannot say within the bound is hung: it is killed, and the
    // error reaches the caller (the close then goes on without a question).
    // With no box write waiting, the state the engine last reported is the
    // answer: an engine still laying out a long document answers a question
    // only between its steps, and the view would stay on screen meanwhile.
    std::optional<bool> known;
    if (d->m_textBoxQueue->idle() && d->FwdfWordDoc->isConnected())
        known = d->FwdfWordDoc->document().SavedAsKnown();
    bool saved = known.value_or(false);
    if (!known) {
        const auto gate = EnterDocument(SavedQueryBoundMs);
        saved = d->FwdfWordDoc->Saved();
    }
    if (!saved)
        return d->view->viewQuestion(MsgNotSaved, CaptionConfirm);
    return true;
}

} // namespace wordhost

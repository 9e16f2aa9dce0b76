#pragma once
// What a document part asks of the window that shows it. Each step has the
// answer of a part shown nowhere (a program without a window, a test): it asks
// the user nothing, declines every question, and logs what a window would
// show.
#include "FormLife.h"

#include <QString>
#include <functional>

class QObject;

namespace wordhost {

// The captions the part's questions and notices carry.
inline const QString CaptionConfirm = QStringLiteral("確認");
inline const QString CaptionInfo = QStringLiteral("情報");

class DocumentPartView {
public:
    virtual ~DocumentPartView() = default;

    // The object the notify events name as their sender.
    virtual QObject *viewSender() { return nullptr; }
    // Whether the view is up: a view that has gone asks nothing more.
    virtual bool viewShown() const { return true; }
    // The part's state has changed: the commands and the key watch follow it.
    virtual void viewStateChanged(TFormLifeState) { }
    // Whether the document's commands may be on has changed (an engine came
    // or went, a document was saved under a name).
    virtual void viewCommandsChanged() { }
    // The keys typed into the engine go to the view's own commands (on), or
    // stay with the engine while the part works on its own (off).
    virtual void viewWatchKeys(bool) { }
    virtual void viewOpenBegins() { }
    // The engine's window goes into the view: before a load shows it, and
    // once a fresh engine is connected.
    virtual void viewDockForLoad() { }
    virtual void viewDockEngine() { }
    // A failed open left the engine's window outside the view, or in it.
    virtual void viewDockAfterFailedOpen() { }
    // The connection is about to end, and has ended.
    virtual void viewConnectionClosing() { }
    virtual void viewConnectionClosed() { }
    // The view is not drawn while the engine is restarted and docked.
    virtual void viewLockUpdates(bool) { }
    // A load runs: the file's name and its progress in percent.
    virtual void viewLoadBegins(const QString &, const std::function<int()> &) { }
    virtual void viewLoadEnds() { }
    // The document's name as the engine shows it.
    virtual void viewTitle(const QString &) { }
    // After an open: the keys go to the engine when the view wants them there.
    virtual void viewSettled() { }
    // The engine's own shortcut for its print dialog needs the keys.
    virtual void viewKeysToEngine() { }
    // True to go on. Without a view: no.
    virtual bool viewQuestion(const QString &text, const QString &caption);
    virtual void viewNotice(const QString &text, const QString &caption);
    virtual void viewShowError(const QString &message);
    // The document was opened again in a fresh engine after the engine in use
    // ended on its own: the view writes back what its controls had put in.
    virtual void viewDocumentReopened() { }
    // The view closes: it hides, and forgets what it showed of the document.
    virtual void viewClose() { }
    // The connection has ended after the view closed.
    virtual void viewClosed() { }
    // A close asked for during an open, made once the open is over.
    virtual void viewCloseLater() { }
};

} // namespace wordhost

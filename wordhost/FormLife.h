#pragma once
// The host form's life with its engine, apart from the engine: what the form's
// state becomes on show, on an open and its failure, on the engine's end in
// each state, on a close and on the reopen question. The form is its port; a
// test may give it any other.
#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

namespace wordhost {

// The form's life: created; shown (the engine docked, the first open not yet
// tried); opening; ready (with or without a document); engine lost (its end
// being told, the reopen question); closing.
enum class TFormLifeState { Created, Shown, Opening, Ready, EngineLost, Closing };

// Where an open goes, as the checks before it have made it.
struct TOpenTarget {
    QString path;                        // the file, where the form reads it from
    bool isTemplate = false;             // a new document is made from it
    std::optional<QString> templatePath; // the template's file; none for the default one
};

// What an open's load left in the engine.
struct TLoadResult {
    QString path;              // the document's full name, as the engine has it
    bool documentOpen = false; // the engine holds a document now
};

// Everything the life asks of the engine connection and of the form around it.
// The steps of an open may throw; the life never lets its own state go stale
// when they do.
class FormLifePort {
public:
    virtual ~FormLifePort() = default;

    // Which engine the connection holds: the same number as long as it is the
    // same engine, 0 for none.
    virtual std::uint64_t lifeEngineId() const = 0;
    // An engine that went away without being asked: waits up to ms for the
    // process whose end has begun.
    virtual bool lifeEngineEndedUnexpectedly(int ms) = 0;
    // The text of an error as the user is shown it.
    virtual QString lifeMessageOf(const std::exception &e) const = 0;
    // A window of the engine is docked, so an open has somewhere to show.
    virtual bool lifeHasEngineWindow() const = 0;
    virtual bool lifeFormVisible() const = 0;
    // The state has changed: the toolbar and the key watch follow it.
    virtual void lifeStateChanged(TFormLifeState state) = 0;
    // The user's keys go to the form's own commands again.
    virtual void lifeWatchKeys() = 0;

    // ---- an open's steps, in this order
    virtual void lifeOpenBegins() = 0;
    // The checks before an open; none when the file is refused (failure then
    // holds the notice the user was shown, if any) or the user declined.
    virtual std::optional<TOpenTarget> lifeCheckOpen(const QString &path, bool asTemplate, QString &failure) = 0;
    // A fresh engine, its window in the panel.
    virtual void lifeConnectForOpen() = 0;
    virtual TLoadResult lifeLoad(const TOpenTarget &target) = 0;
    // The engine answers once more after the docking.
    virtual void lifeSettle() = 0;
    virtual void lifeOpenSucceeded() = 0;
    // The file of the document just opened, when it has one of its own (not
    // one made from a template, not the program's own): it is opened again
    // from there.
    virtual std::optional<QString> lifeOwnFile() const = 0;
    // The form stays usable after a failed open, however far it came.
    virtual void lifeOpenFailed() = 0;
    // Whichever way an open ends.
    virtual void lifeOpenOver() = 0;
    // A close asked for during an open, made once it is over.
    virtual void lifeCloseLater() = 0;

    // ---- the engine's end and the close
    // The dead connection ends: nothing more is asked of it.
    virtual void lifeDropDeadEngine() = 0;
    // Before the question: a fresh engine starts while the user reads it.
    virtual void lifePrepareFreshEngine() = 0;
    // True to open the document again.
    virtual bool lifeAskReopen() = 0;
    virtual void lifeTellEngineEnded() = 0;
    // A fresh engine in the panel after the dead one.
    virtual void lifeConnectFresh() = 0;
    // The document has been opened again in the fresh engine.
    virtual void lifeDocumentReopened() = 0;
    // An error of a handler, as the user is shown it.
    virtual void lifeShowError(const QString &message) = 0;
    // The outermost use of the connection is over: nothing bounds the engine
    // until the next one.
    virtual void lifeUseOver() = 0;
    // Whether unsaved changes may go; may throw when the engine cannot answer.
    virtual bool lifeDiscardAllowed() = 0;
    // The form hides, the connection closes, the form's fields are reset.
    virtual void lifeCloseForm() = 0;
};

class FormLife : public QObject {
    Q_OBJECT
public:
    explicit FormLife(FormLifePort &port);

    TFormLifeState state() const { return m_state; }
    // The one way the state changes. document: whether a document is open from
    // now on (kept when not given).
    void setState(TFormLifeState next, std::optional<bool> document = std::nullopt);
    // Read by the form under its designed names.
    const bool &showingChanged() const { return m_showingChanged; }
    const bool &documentOpen() const { return m_documentOpen; }

    // The form has been shown; false when it goes on where it was (shown
    // again without a close), the state unchanged.
    bool shown();
    // Once the shown form is on screen: its first open. Later calls open nothing.
    QString firstOpen(const QString &path);
    // An open: the document's path, empty when it was refused or declined;
    // throws what its steps throw.
    QString open(const QString &path, bool asTemplate);
    // The path of the open under way (empty between opens).
    const QString &openRequestPath() const { return m_openRequestPath; }

    // The engine ended without our asking.
    void reportEngineEnded();
    // An end noticed while the connection was in use is told once it is not.
    void afterUse();
    // The engine's end is known but not yet told.
    bool lostPending() const { return m_engineLostPending; }
    // An action's use of the connection (the form's gate), from its making to
    // its end, also when the action throws. Uses nest; only the outermost one
    // decides about the engine.
    class Use {
    public:
        explicit Use(FormLife &life) : m_life(life), m_outermost(life.enterUse()) {}
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;
        bool outermost() const { return m_outermost; }
        // The outermost use gives up on an engine that did not answer (see
        // giveUpUse): the use is over from here on.
        void giveUp(bool engineStillOurs);

    private:
        FormLife &m_life;
        const bool m_outermost;
        bool m_over = false;
    };

    // Runs a handler the way the program's message loop runs one: an error is
    // shown and the program goes on. An engine that ended under the handler is
    // told of once, by the engine-lost path, not by each call that failed with
    // it: its errors are only logged.
    void runGuarded(const std::function<void()> &handler);
    // The engine in use ended without our asking: its end is known, or it is
    // ending now. A call fails as soon as the engine's end closes the
    // connection, a moment before the process is gone: that moment is waited
    // for, up to EngineEndGraceMs.
    bool engineLost();
    static constexpr int EngineEndGraceMs = 500;
    // A gate or an open is using the connection now.
    bool inUse() const { return m_useDepth > 0; }

    // The form's close; false when the form stays (the user kept the changes,
    // or an open is under way and the close waits for its end).
    bool closeRequested();

signals:
    void documentOpened(const QString &path);
    void openFailed(const QString &message);
    void engineEnded();
    void closed();

private:
    // An action using the connection begins or ends (see Use). enterUse
    // returns whether it is the outermost, leaveUse whether the outermost left.
    bool enterUse();
    bool leaveUse();
    // The outermost action gives up on an engine that did not answer: the
    // engine it used is lost when it is still the connection's.
    void giveUpUse(bool engineStillOurs);

    struct ReopenTarget {
        QString path;
        bool asTemplate = false;
    };
    QString openSteps(const QString &path, bool asTemplate, QString &failure);
    void restart(bool hadDocument);

    FormLifePort &m_port;
    TFormLifeState m_state = TFormLifeState::Created;
    bool m_showingChanged = false;
    bool m_documentOpen = false;
    QString m_openRequestPath;
    int m_openDepth = 0;
    bool m_closeWanted = false;
    int m_useDepth = 0;
    // The engine ended while an action or an open was using the connection.
    bool m_engineLostPending = false;
    std::uint64_t m_lostEngine = 0;
    // It ended after the open under way had counted its document as open.
    bool m_lostWithDocument = false;
    // What the form would open again: the last document it opened.
    ReopenTarget m_reopen;
};

} // namespace wordhost

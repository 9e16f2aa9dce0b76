#pragma once
// An in-process stand-in for the host form's engine connection and the form
// around it: the form's life (FormLife) runs against it in milliseconds. Each
// open follows a plan (succeed, fail, ask, hang or die at a chosen step), and
// what the life does is written to one event log.
#include "FormLife.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <map>

class StandInEngine : public wordhost::FormLifePort {
public:
    // The steps of an open, and Idle for an engine that dies between them.
    enum class Step { Check, Connect, Load, Settle };
    enum class Act {
        Succeed,
        Refuse, // the file is refused before any engine is asked (a notice)
        Fail,   // the engine reports an error; it goes on running
        Ask,    // the engine would ask a question: it is ended on purpose
        Hang,   // the engine stops answering until the bound ends it
        Die,    // the engine process ends on its own
    };
    struct Plan {
        Act act = Act::Succeed;
        Step at = Step::Load;
    };
    // How long a hung engine is waited for before it is ended.
    static constexpr int HangBoundMs = 40;

    StandInEngine();

    wordhost::FormLife life;
    // Every signal of the life and every question and notice it has the form
    // show, in order.
    QStringList events;

    // The plans of the next opens, in order; an open without a plan succeeds.
    QList<Plan> plans;
    // The user's answers to the reopen question, in order (yes when none is left).
    QList<bool> reopenAnswers;
    // Whether the user lets unsaved changes go; a stuck engine cannot be asked.
    bool discardAllowed = true;
    bool engineStuckAtClose = false;
    // Runs once when the step is reached (e.g. a close during a load).
    std::map<Step, std::function<void()>> onStep;
    // Runs once while the reopen question or the notice is on screen.
    std::function<void()> whileAsking;

    // The user's actions.
    void show(const QString &firstDocument);
    void openFile(const QString &path, bool asTemplate = false);
    void requestClose();
    // An action of the form on the document: it uses the connection while
    // during() runs.
    void useDocument(const std::function<void()> &during);
    // The engine process ends on its own now; its end is noticed from the
    // event loop, as a real process's is.
    void killEngine();

    int liveEngines() const;
    bool visible() const { return m_visible; }

    // ---- the port
    std::uint64_t lifeEngineId() const override { return m_engine; }
    bool lifeEngineEndedUnexpectedly(int ms) override;
    QString lifeMessageOf(const std::exception &e) const override { return QString::fromUtf8(e.what()); }
    bool lifeHasEngineWindow() const override { return m_engine != 0; }
    bool lifeFormVisible() const override { return m_visible; }
    void lifeStateChanged(wordhost::TFormLifeState) override {}
    void lifeWatchKeys() override {}
    void lifeOpenBegins() override {}
    std::optional<wordhost::TOpenTarget> lifeCheckOpen(const QString &path, bool asTemplate, QString &failure) override;
    void lifeConnectForOpen() override;
    wordhost::TLoadResult lifeLoad(const wordhost::TOpenTarget &target) override;
    void lifeSettle() override;
    void lifeOpenSucceeded() override {}
    std::optional<QString> lifeOwnFile() const override;
    void lifeOpenFailed() override {}
    void lifeOpenOver() override {}
    void lifeCloseLater() override;
    void lifeDropDeadEngine() override { endEngine(); }
    void lifePrepareFreshEngine() override {}
    bool lifeAskReopen() override;
    void lifeTellEngineEnded() override;
    void lifeConnectFresh() override { connectEngine(); }
    void lifeDocumentReopened() override { events << QStringLiteral("reopened"); }
    void lifeShowError(const QString &message) override;
    void lifeUseOver() override {}
    bool lifeDiscardAllowed() override;
    void lifeCloseForm() override;

private:
    struct Engine {
        bool alive = true;
        bool endedOnPurpose = false;
        bool heldDocument = false;
    };
    void connectEngine();
    void endEngine();
    Engine &current()
    {
        static Engine none{false, true, false};
        return m_engine ? m_engines[m_engine] : none;
    }
    // The engine dies, is ended on purpose, or is killed at the bound.
    void die(bool onPurpose);
    // A step of the open: the engine runs its event loop meanwhile, and a step
    // on a dead engine fails.
    void step(Step s);
    void runHook(Step s);

    bool m_visible = false;
    std::uint64_t m_engine = 0;
    std::uint64_t m_lastEngine = 0;
    std::map<std::uint64_t, Engine> m_engines;
    Plan m_plan;
    QString m_openedFile;
    bool m_openedAsTemplate = false;
};

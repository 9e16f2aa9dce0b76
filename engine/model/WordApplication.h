#pragma once
#include "engine/model/WordDocument.h"
#include "engine/model/WordDocuments.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

class QSocketNotifier;

namespace engine {

namespace Word {

class Window;
class Selection;
class Dialogs;

// Word's WindowState values.
enum WdWindowState { wdWindowStateNormal = 0, wdWindowStateMaximize = 1, wdWindowStateMinimize = 2 };
} // namespace Word

// The application connection: every Connect gets an engine process of its own,
// one that has never held a document (a new one, or the spare started ahead).
class TWordApplication : public QObject {
    Q_OBJECT
public:
    explicit TWordApplication(QObject *owner = nullptr);
    ~TWordApplication() override;

    // documentExpected: the file the caller opens next; a spare's document
    // loaded ahead is kept for it when it is that file, else closed at once, so
    // that the main window never shows a document nobody opened.
    // waitWith runs the waits for the engine's start (a spare still starting, or
    // a new engine's first answer); the form passes one that keeps its windows
    // painted meanwhile. Without it they run on the calling thread.
    using WaitRunner = std::function<void(const std::function<void()> &)>;
    // headless: an engine of its own with no window at all, never the spare.
    void Connect(const QString &documentExpected = {}, const WaitRunner &waitWith = {},
        bool headless = false); // throws EngineError
    void Disconnect(); // drops the connection; the process is ended by Quit or at destruction
    // Closes a spare's document loaded ahead that no open has claimed (never throws).
    void DropDocumentAhead();
    bool isConnected() const { return m_session != nullptr; }
    // Whether the engine process still runs: the one check of the connection's life.
    bool IsAlive() const;
    // The engine process has ended, and not because we ended it on purpose (a
    // load past its bound, Quit): it crashed, was killed, or a watchdog armed
    // by ArmWatchdog ended it.
    bool EndedUnexpectedly() const;
    // Waits at most ms for the engine process to be gone (a kill is not
    // instant); whether it is.
    bool WaitForExit(int ms);

    bool Visible() const;
    void setVisible(bool visible);
    int WindowState() const;
    void setWindowState(int state);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);

    // The level of the Word object model this layer implements.
    QString Version() const { return reportedVersion(); }
    // The engine's own product version ("7.4.7.2").
    QString ProductVersion() const;

    Word::Documents Documents() const;
    Word::Document ActiveDocument() const;
    Word::Template NormalTemplate() const { return {}; }
    void Activate();
    // Runs one of the engine's own commands (".uno:FontDialog") on the main
    // window, without waiting for what it opens.
    void RunCommand(const QString &command);
    // Whether one of the engine's own dialogs is on screen.
    bool AnyDialogShown() const;
    // Ends the engine process without saving; bounded: a hung engine is killed.
    void Quit();
    // Quit without waiting: the engine ends on a thread of its own within
    // boundMs (killed past it), and the lock files of `documents` and its profile
    // go with it; the connection is dropped at once. An engine still ending when
    // the program ends is killed then.
    void QuitInBackground(const QStringList &documents, int boundMs);
    // Ends at once any engine ending in the background that holds `document`,
    // so that the file is free again (its changes were dropped anyway).
    static void ReleaseFromEndingEngines(const QString &document);
    void ScreenRefresh();
    // ---- the window of the active document, its selection, and the built-in
    // dialogs (WordView.h, WordSelection.h); EngineError without a document
    Word::Window ActiveWindow() const;
    Word::Selection Selection() const;
    Word::Dialogs Dialogs() const;
    // ---- screen updating: off keeps the engine from repainting the active
    // document until it is turned on again (a switch, not a count).
    bool ScreenUpdating() const { return m_screenLocked.isNull(); }
    void setScreenUpdating(bool on);
    // ---- end of screen updating
    // ---- printing (WordPrint.cpp): Word's active printer is the queue the
    // active document prints on; FilePrintSetup makes Printer that queue and
    // never touches the system's default printer (DoNotSetAsSysDefault is the
    // only way this layer offers). EngineError for a queue the engine lacks.
    QString ActivePrinter() const;
    void FilePrintSetup(const QString &Printer, bool DoNotSetAsSysDefault = true);

    // The engine's main window (an X window id) and process.
    std::uint64_t MainWindowId() const;
    pid_t ProcessId() const;
    QString ProfileDir() const;
    // Where the engine writes its own messages while it runs ("" when it has none).
    QString LogFile() const;
    // Whether the engine still answers one call, for any thread while the
    // connection lives: the check asks this engine, not whichever the
    // application object holds later; false once it is gone.
    std::function<bool()> ResponseCheck() const;
    // Guards a stretch of calls into an engine that may hang: past ms, the engine
    // is killed and the waiting call fails.
    void ArmWatchdog(int ms);
    void DisarmWatchdog();
    // How long Documents().Open and Add may go without progress (30 s unless
    // set): a load whose engine has stood still that long (no processor time
    // used, no progress reported) is ended with the engine and the open fails;
    // a load that goes on working is not. May be called from another thread's
    // open only before it starts.
    void setLoadBound(int ms);
    // How far the load under way has come by the engine's own report: 0…100,
    // or -1 while it reports nothing measurable. Any thread.
    int LoadPercent() const;

    // Keeps one engine started ahead for the next Connect, and another after each
    // is taken, until DiscardSpareEngine or the program's end (see SpareEngine).
    // documentAhead: the file the program opens next, loaded by the spare while
    // it waits and shown at once by an open of that unchanged file.
    static void KeepSpareEngine(const QString &documentAhead = {});
    static void DiscardSpareEngine();
    // A connection that held the document to load ahead has ended and no open
    // follows at once: a spare that could not load it (the file was in use)
    // loads it now. Not after a connection that an open replaces: the open takes
    // the spare, which would wait for a load it then throws away.
    static void DocumentsReleased();
    // The spare engine's process, 0 when there is none.
    static pid_t SpareEngineId();
    static bool SpareEngineReady();

    // The scale of the screen the form is shown on (1, 1.25, 1.5, 2): engines
    // started from now on, the spare included, draw their windows at it.
    static void SetScreenScale(double factor);

    static QString reportedVersion();
    // For tests of the older-version branches.
    static void setReportedVersion(const QString &version);

signals:
    // The engine process ended while connected, not through Quit or Disconnect:
    // it crashed or was killed. Reported once, as soon as the process is gone.
    void Ended();
    // One of the engine's own dialogs was shown or closed: open tells whether any
    // is up now, window is the X window of one that was shown (0 otherwise).
    void DialogsChanged(bool open, quint64 window);

private:
    uno::UnoSession &session() const;
    void WatchProcess();
    void StopWatchingProcess();
    void WatchDialogs();
    // tellEngine: the engine is asked to drop our listener (a call that waits
    // for the engine); otherwise the listener only stops passing reports on.
    void StopWatchingDialogs(bool tellEngine = true);
    struct DialogListener;
    std::shared_ptr<DialogListener> m_dialogListener;
    std::shared_ptr<uno::UnoSession> m_session;
    QSocketNotifier *m_exitNotifier = nullptr;
    int m_exitFd = -1;
    Word::Document m_screenLocked; // the document whose repainting is held
};

} // namespace engine

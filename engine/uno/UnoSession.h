#pragma once
#include "engine/uno/UnoBase.h"
#include "engine/process/EngineProcess.h"
#include "engine/uno/LoadIndicator.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace engine::uno {

// One engine process and the live connection to it: its desktop, and the main
// window (a frame we create ourselves, so its X window id is known exactly and
// stays the same across loads).
class UnoSession {
public:
    UnoSession();
    ~UnoSession();

    void start(bool headless = false); // throws EngineError
    // start() in two halves: launch() starts the process (on the thread that
    // lives as long as the program: the kernel ends the engine with it), attach()
    // waits for it and makes the main window; attach() may run on another thread
    // as long as nothing else uses the session meanwhile.
    void launch(bool headless = false, int niceness = 0); // throws EngineError
    void attach();                                         // throws EngineError
    // Gives a session launched at a lower priority the normal one back.
    bool restorePriority() { return m_process.restorePriority(); }
    // Sends the process the kill signal without waiting for it (any thread).
    void abort();
    // Ends the engine: open dialogs cancelled, changes discarded, terminate asked
    // for; a process that does not end within the bound is killed. Returns the
    // local paths of the documents it still held, as far as it could tell.
    QStringList quit(int boundMs = 8000);
    bool alive();
    // Whether the engine still answers a call (one round trip).
    bool responds();
    bool waitForExit(int ms) { return m_process.waitForExit(ms); }
    QString howItEnded() const { return m_process.howItEnded(); }
    QString lastMessages() const { return m_process.lastMessages(); }
    QString logFile() const { return m_process.logFile(); }

    pid_t pid() const { return m_process.pid(); }
    std::uint64_t windowId() const { return m_xid; }
    QString profileDir() const { return m_process.profileDir(); }

    // Safe from any thread: a thread still asking about the engine's dialogs may
    // read it while the engine's end, on a thread of its own, clears it. Empty
    // once the engine has ended.
    Reference<css::uno::XComponentContext> context() const;
    Reference<css::frame::XDesktop2> desktop() const { return m_desktop; }
    Reference<css::frame::XFrame> frame() const { return m_frame; }
    Reference<css::awt::XWindow> window() const { return m_window; }
    Reference<css::frame::XModel> currentModel() const;

    // Cancels every open dialog of the engine (they would block calls that need
    // the user's answer).
    void endDialogs();
    // Kills the engine when disarm() has not been called within ms: unblocks any
    // call into a hung engine, which then fails with an error.
    // quiet: an engine killed for this bound is ended on purpose (see
    // endedOnPurpose); otherwise its end is news like any crash.
    void arm(int ms, bool quiet = false);
    // arm() for a load, which may take long on a large document or a busy
    // machine: the bound counts from the engine's last sign of progress (its
    // processor time grows, or its status indicator reports), so only a load
    // that has stood still for stallMs is ended; one still busy at ceilingMs
    // is ended all the same (a loop inside the engine). Always quiet.
    void armForLoad(int stallMs, int ceilingMs);
    void disarm();
    // Ends the engine at once, from any thread: for a load that must not go on.
    void killNow();
    // The engine was ended by us (killNow, or the bound of arm passed), not by
    // itself: its end is no news to report.
    bool endedOnPurpose() const { return m_endedOnPurpose; }
    // The bound of the last arm() passed and the engine was killed for it.
    bool boundExpired() const { return m_boundExpired; }
    // ... and it was the ceiling of armForLoad: the load was busy, not still.
    bool ceilingExpired() const { return m_ceilingExpired; }
    // The progress the engine reports for the load under way.
    LoadMeter &loadMeter() { return *m_loadMeter; }
    std::shared_ptr<LoadMeter> loadMeterShared() const { return m_loadMeter; }
    // How long a document may take to load before the engine is killed.
    int loadBoundMs() const { return m_loadBoundMs; }
    void setLoadBoundMs(int ms) { m_loadBoundMs = ms; }

    static Reference<css::uno::XComponentContext> localContext();

    // A document loaded into the hidden main window while the engine waited as a
    // spare: it is nobody's until an open of that file claims it (DocumentAhead.h),
    // and until then no caller sees it.
    struct Ahead {
        QString path;      // canonical
        QByteArray stamp;  // the file as it was loaded
        bool lockOwn = false; // the engine made the file's lock file
        Reference<css::frame::XModel> model;
    };
    // The form's load runs on a thread of its own while the UI thread may count
    // documents: the record is handed over whole, under a lock.
    Ahead takeAhead();
    void setAhead(Ahead ahead);
    Reference<css::frame::XModel> aheadModel() const;
    QString aheadPath() const; // "" when none

private:
    void clearContext();

    EngineProcess m_process;
    Reference<css::uno::XComponentContext> m_ctx;
    mutable std::mutex m_ctxMutex;
    Reference<css::frame::XDesktop2> m_desktop;
    Reference<css::frame::XFrame> m_frame;
    Reference<css::awt::XWindow> m_window;
    std::uint64_t m_xid = 0;

    std::thread m_watchdog;
    std::atomic<bool> m_watchdogArmed{false};
    std::atomic<bool> m_watchdogQuiet{false};
    std::atomic<std::int64_t> m_deadline{0};
    std::atomic<pid_t> m_watchPid{-1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_endedOnPurpose{false};
    std::atomic<bool> m_boundExpired{false};
    std::atomic<bool> m_ceilingExpired{false};
    // armForLoad: 0 when the bound is a plain deadline.
    std::atomic<int> m_stallMs{0};
    std::atomic<std::int64_t> m_ceiling{0};
    std::shared_ptr<LoadMeter> m_loadMeter = std::make_shared<LoadMeter>();
    std::atomic<int> m_loadBoundMs{30000};
    mutable std::mutex m_aheadMutex;
    Ahead m_ahead;
};

} // namespace engine::uno

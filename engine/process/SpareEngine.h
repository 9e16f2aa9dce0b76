#pragma once
#include <QString>
#include <memory>
#include <sys/types.h>

namespace engine {

namespace uno {
class UnoSession;
}

// One engine started ahead of the next connection, so that a connection only has
// to take it. It is started at a low priority, its connection made on a worker
// thread; it never holds a document before it is taken, so it is as fresh as an
// engine started for the connection. At most one exists; a new one is started in
// the background a while after each is taken, and it ends with the program (the
// kernel ends it when the program is killed). The one exception to "never holds
// a document": the document the program declared it will open, loaded ahead and
// claimed only by an open of that same, unchanged file.
class SpareEngine {
public:
    // Starts a spare unless one is running (UI thread). With a document, the
    // spare loads it while it waits, whenever no other engine holds it (see
    // uno/DocumentAhead.h); the path stays for the spares that follow.
    static void keepReady(const QString &documentAhead = {});
    // A connection has ended, and with it its hold on its document, and no open
    // follows at once: a spare that could not load its document ahead tries again.
    static void documentsReleased();
    // A spare handed over, perhaps still starting.
    class Taken {
    public:
        Taken();
        Taken(Taken &&) noexcept;
        Taken &operator=(Taken &&) noexcept;
        ~Taken();
        explicit operator bool() const { return m_session != nullptr; }
        // Its connected session, or nullptr when it failed to start or died
        // while it waited. Waits for a spare still starting (that is sooner than
        // a new start); any thread, once.
        std::shared_ptr<uno::UnoSession> connected();

    private:
        friend class SpareEngine;
        struct Attach;
        std::shared_ptr<uno::UnoSession> m_session;
        std::unique_ptr<Attach> m_attach;
    };
    // Hands the spare over at once, at the normal priority (UI thread); empty
    // when there is none.
    static Taken handOver();
    // Ends the spare and stops starting new ones until keepReady is called again;
    // the document to load ahead is forgotten.
    static void discard();
    // An open of `document` in an engine of its own, from its making until its
    // load is over (any thread). An engine refuses a file that another engine
    // of the same user has locked: a spare loading it ahead right now is ended
    // (the program's thread starts another a while later), and no spare starts
    // loading it ahead while the open lives. A spare that already holds it
    // gives way as before: its lock file is removed before the load.
    class OpenUnderWay {
    public:
        explicit OpenUnderWay(const QString &document);
        ~OpenUnderWay();
        OpenUnderWay(const OpenUnderWay &) = delete;
        OpenUnderWay &operator=(const OpenUnderWay &) = delete;

    private:
        QString m_key;
    };
    // The spare's process (0 when there is none).
    static pid_t pid();
    // Whether a spare is connected and waits to be taken.
    static bool ready();
    // The file that marks a spare's profile folder while it is not taken, so that
    // others can tell the spare from engines in use.
    static QString markerName() { return QStringLiteral("spare"); }
};

} // namespace engine

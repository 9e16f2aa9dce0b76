#pragma once
#include <QObject>
#include <QRect>
#include <QStringList>
#include <cstdint>

namespace engine {
class TWordApplication;
class TWordDocument;
namespace Word {
class Document;
} // namespace Word
} // namespace engine

namespace wordhost {

class DocumentPartPrivate;
class TqvWordFormEx;

// One document part's connection to its engine: the application and document
// objects, the engine's main window, and where that window was before the view
// took it in. The slot lives as long as the part; each open() starts a fresh
// engine in it, and every way a connection ends (the part closing, the next
// open, the part being destroyed) goes through close().
class EngineConnection : public QObject {
    Q_OBJECT
public:
    explicit EngineConnection(QObject *owner);
    ~EngineConnection() override;

    // Starts a new engine process, hidden. The previous one must be closed. The
    // form's windows are painted while it starts; a close() meanwhile ends the
    // new engine as soon as it is connected, and the connection stays closed.
    // documentExpected: the file the form opens next (see TWordApplication::Connect).
    void open(const QString &documentExpected = {}); // throws engine::EngineError
    // Records where the engine's window is, once per connection, before the form
    // takes it in.
    void recordPlacement();
    // Ends the connection at once: the window leaves the form first (X destroys
    // child windows with their parent), then the engine quits in the background
    // within a bound, its changes dropped, killed past it, its profile and the
    // document's lock file removed. Never throws and never waits for the engine.
    void close();

    // A document of the engine becomes the connection's document.
    void attachDocument(const engine::Word::Document &doc);
    // The engine saved the connection's document under `path` and holds it
    // there now: an open of that file while this engine is still ending ends
    // it first, as for the file it was opened under.
    void documentSavedAs(const QString &path);

    bool isOpen() const { return m_app != nullptr; }
    // Open, running, and no document has ever been in its engine: as fresh as a
    // new engine.
    bool untouched() const;
    bool alive() const;
    engine::TWordApplication *app() const { return m_app; }
    // Which engine the connection holds: a number of its own for each engine
    // opened in the slot, 0 while closed.
    std::uint64_t engineId() const { return m_app ? m_engineSerial : 0; }
    engine::TWordDocument *document() const { return m_doc; }
    std::uint64_t window() const { return m_window; }
    void setWindow(std::uint64_t w) { m_window = w; }
    // The engines opened from now on run without any window (no display needed).
    void setHeadless(bool headless) { m_headless = headless; }
    bool placementSaved() const { return m_placementSaved; }

signals:
    // The engine process ended on its own (crashed or killed) while connected.
    void ended();
    // One of the engine's own dialogs came or went (see TWordApplication).
    void dialogsChanged(bool open, quint64 window);

private:
    // Both show the fields below under their own names.
    friend class DocumentPartPrivate;
    friend class TqvWordFormEx;
    void drop();

    engine::TWordApplication *m_app = nullptr;
    engine::TWordDocument *m_doc = nullptr;
    bool m_headless = false;
    bool m_connecting = false;
    bool m_closedWhileConnecting = false;
    // As opened, and as saved since: their lock files go with the engine.
    QStringList m_documentPaths;
    std::uint64_t m_engineSerial = 0;
    std::uint64_t m_window = 0;
    bool m_placementSaved = false;
    int m_savedState = 0;
    int m_savedLeft = 0;
    int m_savedTop = 0;
    int m_savedWidth = 0;
    int m_savedHeight = 0;
};

} // namespace wordhost

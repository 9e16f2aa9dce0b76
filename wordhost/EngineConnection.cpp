#include "EngineConnection.h"
#include "OffThread.h"
#include "engine/model/WordApplication.h"
#include "platform/WindowDocking.h"

namespace wordhost {

namespace {
// Bounds an engine's end: a hung engine is killed.
constexpr int CloseBoundMs = 10000;
} // namespace

EngineConnection::EngineConnection(QObject *owner) : QObject(owner) {}

EngineConnection::~EngineConnection()
{
    close();
}

void EngineConnection::open(const QString &documentExpected)
{
    Q_ASSERT(!m_app && !m_connecting);
    // The application becomes the connection's only once it is connected: the
    // form's windows are painted while its engine starts, and nothing handled
    // meanwhile finds a connection that cannot answer yet.
    auto *app = new engine::TWordApplication(this);
    m_connecting = true;
    m_closedWhileConnecting = false;
    try {
        app->Connect(documentExpected, RunOffThread, m_headless);
    } catch (...) {
        m_connecting = false;
        app->Disconnect();
        app->deleteLater();
        throw;
    }
    m_connecting = false;
    m_app = app;
    ++m_engineSerial;
    connect(m_app, &engine::TWordApplication::Ended, this, &EngineConnection::ended);
    connect(m_app, &engine::TWordApplication::DialogsChanged, this, &EngineConnection::dialogsChanged);
    // Our engine layer made the main window itself, so its id is exact: never
    // the first window of some class that another process might own.
    m_window = m_app->MainWindowId();
    // A form closed while its engine started has no use for it.
    if (m_closedWhileConnecting) {
        close();
        return;
    }
    try {
        m_app->setVisible(false);
    } catch (...) {
        drop();
        throw;
    }
}

bool EngineConnection::alive() const
{
    return m_app && m_app->IsAlive();
}

bool EngineConnection::untouched() const
{
    if (!alive() || m_doc)
        return false;
    try {
        return m_app->Documents().Count() == 0;
    } catch (const std::exception &) {
        return false;
    }
}

void EngineConnection::recordPlacement()
{
    if (m_placementSaved || m_window == 0)
        return;
    m_savedState = m_app->WindowState();
    m_savedLeft = m_app->Left();
    m_savedTop = m_app->Top();
    m_savedWidth = m_app->Width();
    m_savedHeight = m_app->Height();
    m_placementSaved = true;
}

void EngineConnection::attachDocument(const engine::Word::Document &doc)
{
    if (!m_doc)
        m_doc = new engine::TWordDocument(this);
    m_doc->ConnectTo(doc);
    m_documentPaths = QStringList{doc.FullName()};
}

void EngineConnection::documentSavedAs(const QString &path)
{
    if (!m_documentPaths.contains(path))
        m_documentPaths << path;
}

void EngineConnection::close()
{
    if (m_connecting)
        m_closedWhileConnecting = true;
    if (!m_app) {
        m_placementSaved = false;
        return;
    }
    // Our own ending of the engine is no news.
    disconnect(m_app, nullptr, this, nullptr);
    // The window leaves the form before anything else: X destroys child windows
    // with their parent. Where it stood before docking is not restored, as the
    // engine is ending: moving and sizing it would only make a long document
    // lay itself out again.
    if (m_placementSaved)
        platform::undockWindow(m_window, QRect(m_savedLeft, m_savedTop, m_savedWidth, m_savedHeight));
    m_placementSaved = false;
    // The engine ends on a thread of its own (closing a long document takes it
    // seconds): the form closes, or loads the next document, at once. Unsaved
    // changes are dropped there; the document's lock file goes with the engine.
    // The engine is not asked for anything here (it may be stuck): the
    // document's paths are the ones it was opened and saved under, and the
    // engine names the ones it still holds as it quits.
    m_app->QuitInBackground(m_documentPaths, CloseBoundMs);
    drop();
}

void EngineConnection::drop()
{
    // Ends a process that is still running, and frees the objects once no call
    // into them is under way.
    if (m_app) {
        m_app->Disconnect();
        m_app->deleteLater();
    }
    if (m_doc)
        m_doc->deleteLater();
    m_app = nullptr;
    m_doc = nullptr;
    m_documentPaths.clear();
    m_window = 0;
    m_placementSaved = false;
}

} // namespace wordhost

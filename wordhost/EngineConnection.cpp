#include "EngineConnection.h"
#include "HostLog.h"
#include "Messages.h"
#include "platform/WindowDocking.h"

#include <functional>

namespace wordhost {

namespace {
// Bounds the whole close: a hung engine is killed and the close goes on.
constexpr int CloseBoundMs = 10000;

// One step of the close; an engine that fails it is logged, and the close goes on.
bool step(const char *what, const engine::TWordApplication *app, const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcHost) << "closing the engine connection:" << what << "failed:" << MessageOf(e)
                          << "(engine messages:" << (app ? app->LogFile() : QString()) << ")";
        return false;
    }
}
} // namespace

EngineConnection::EngineConnection(QObject *owner) : QObject(owner) {}

EngineConnection::~EngineConnection()
{
    close();
}

void EngineConnection::open(const QString &documentExpected)
{
    Q_ASSERT(!m_app);
    m_app = new engine::TWordApplication(this);
    connect(m_app, &engine::TWordApplication::Ended, this, &EngineConnection::ended);
    connect(m_app, &engine::TWordApplication::DialogsChanged, this, &EngineConnection::dialogsChanged);
    try {
        m_app->Connect(documentExpected);
        m_app->setVisible(false);
    } catch (...) {
        drop();
        throw;
    }
    // Our engine layer made the main window itself, so its id is exact: never
    // the first window of some class that another process might own.
    m_window = m_app->MainWindowId();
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
}

void EngineConnection::giveBackWindow()
{
    if (!m_placementSaved)
        return;
    m_placementSaved = false;
    // On X11 the window leaves our panel in every case, before any engine call
    // can fail.
    platform::undockWindow(m_window, QRect(m_savedLeft, m_savedTop, m_savedWidth, m_savedHeight));
    if (m_savedState == engine::Word::wdWindowStateMaximize) {
        m_app->setVisible(false);
        m_app->setWindowState(engine::Word::wdWindowStateMaximize);
        return;
    }
    m_app->setWindowState(m_savedState);
    m_app->setLeft(m_savedLeft);
    m_app->setTop(m_savedTop);
    m_app->setWidth(m_savedWidth);
    m_app->setHeight(m_savedHeight);
}

void EngineConnection::close()
{
    if (!m_app) {
        m_placementSaved = false;
        return;
    }
    // Our own ending of the engine is no news.
    disconnect(m_app, nullptr, this, nullptr);
    m_app->ArmWatchdog(CloseBoundMs);
    step("giving the window back", m_app, [this] { giveBackWindow(); });
    step("marking the default template saved", m_app, [this] { m_app->NormalTemplate().setSaved(true); });
    if (m_doc && m_doc->isConnected())
        step("closing the document", m_app, [this] {
            m_doc->Close(engine::Word::wdDoNotSaveChanges);
            m_doc->Disconnect();
        });
    step("quitting", m_app, [this] { m_app->Quit(); });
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
    m_window = 0;
    m_placementSaved = false;
}

} // namespace wordhost

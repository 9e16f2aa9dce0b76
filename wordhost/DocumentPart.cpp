// The document part: its making and end, its engine connection, and the
// program's folder that nothing is ever written into.
#include "DocumentPartPrivate.h"
#include "ErrorText.h"
#include "HostLog.h"
#include "OffThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <utility>

namespace wordhost {

DocumentPartPrivate::DocumentPartPrivate(DocumentPart &part, DocumentPartView *v)
    : q(part),
      view(v ? v : &m_noView),
      m_headless(v == nullptr),
      m_connection(new EngineConnection(&part)),
      FwdfWordApp(m_connection->m_app),
      FwdfWordDoc(m_connection->m_doc),
      FwdfWordHandle(m_connection->m_window),
      m_textBoxQueue(std::make_unique<TextBoxQueue>([self = QPointer<DocumentPart>(&part)](const QString &message) {
          // Shown as any error of a handler is, once the part's thread gets to
          // it.
          QMetaObject::invokeMethod(
              self,
              [self, message] {
                  if (!self)
                      return;
                  self->d->m_writeFailures << message;
                  self->d->ShowWriteFailures();
              },
              Qt::QueuedConnection);
      }))
{
    m_connection->setHeadless(m_headless);
}

DocumentPartPrivate::~DocumentPartPrivate() = default;

void DocumentPartPrivate::ShowWriteFailures()
{
    // Never while a gate waits: the engine's answer bound runs meanwhile, and a
    // user still reading the message would have the engine ended under it. The
    // use's end brings them back here.
    if (m_life.inUse())
        return;
    const QStringList failures = std::exchange(m_writeFailures, {});
    // An engine that ended is told of once, by the part itself.
    for (const QString &message : failures)
        if (FwdfWordApp && !m_life.engineLost())
            view->viewShowError(message);
}

DocumentPart::DocumentPart(DocumentPartView *view, QObject *owner)
    : QObject(owner), d(std::make_unique<DocumentPartPrivate>(*this, view))
{
    connect(d->m_connection, &EngineConnection::ended, &d->m_life, &FormLife::reportEngineEnded);
    connect(&d->m_life, &FormLife::documentOpened, this, &DocumentPart::documentOpened);
    connect(&d->m_life, &FormLife::openFailed, this, &DocumentPart::openFailed);
    connect(&d->m_life, &FormLife::engineEnded, this, &DocumentPart::engineEnded);
    connect(&d->m_life, &FormLife::closed, this, &DocumentPart::closed);
    connect(d->m_connection, &EngineConnection::dialogsChanged, this, [this](bool open, quint64 window) {
        d->m_engineDialogUp = open;
        emit engineDialogsChanged(open, window);
    });
}

DocumentPart::~DocumentPart()
{
    // The engine's process must not outlive the part. A view closes it before
    // it goes, as the engine's window must leave the view's first.
    if (d->m_connection->isOpen())
        CloseConnection();
}

void DocumentPart::viewGone()
{
    d->view = &d->m_noView;
}
bool DocumentPart::headless() const
{
    return d->m_headless;
}
FormLife &DocumentPart::life()
{
    return d->m_life;
}
const FormLife &DocumentPart::life() const
{
    return d->m_life;
}
const EngineConnection &DocumentPart::connection() const
{
    return *d->m_connection;
}
DocumentFields &DocumentPart::fields()
{
    return d->f;
}
const DocumentFields &DocumentPart::fields() const
{
    return d->f;
}
engine::TWordApplication *DocumentPart::wdfWordApp() const
{
    return d->FwdfWordApp;
}
engine::TWordDocument *DocumentPart::wdfWordDoc() const
{
    return d->FwdfWordDoc;
}
std::uint64_t DocumentPart::wdfWordHandle() const
{
    return d->FwdfWordHandle;
}
void DocumentPart::setWdfWordHandle(std::uint64_t window)
{
    d->m_connection->setWindow(window);
}
bool DocumentPart::documentOpen() const
{
    return d->FwdfFileOpened;
}
engine::Word::Shape DocumentPart::wdfShape() const
{
    return d->FwdfShape;
}
void DocumentPart::setWdfShape(const engine::Word::Shape &v)
{
    d->FwdfShape = v;
}
engine::Word::Range DocumentPart::wdfRange() const
{
    return d->FwdfRange;
}
void DocumentPart::setWdfRange(const engine::Word::Range &v)
{
    d->FwdfRange = v;
}
int DocumentPart::documentSerial() const
{
    return d->m_documentSerial;
}
bool DocumentPart::engineDialogUp() const
{
    return d->m_engineDialogUp;
}
void DocumentPart::forgetEngineDialog()
{
    d->m_engineDialogUp = false;
}
std::shared_ptr<SavedStateHold> DocumentPart::savedStateHold() const
{
    return d->m_savedStateHold;
}
QString DocumentPart::lastSaveFolder() const
{
    return d->m_lastSaveFolder;
}

bool DocumentPart::start()
{
    if (d->m_life.state() != TFormLifeState::Created && d->m_life.state() != TFormLifeState::Closing)
        return d->FwdfWordApp != nullptr;
    d->m_life.shown();
    try {
        wdfWordAppConnect();
    } catch (const std::exception &e) {
        qCWarning(lcHost) << "the engine did not start:" << MessageOf(e);
        return false;
    }
    // Nothing to open yet: the part is ready for the caller's opens.
    d->m_life.firstOpen(QString());
    return d->FwdfWordApp != nullptr;
}

void DocumentPart::CloseConnection()
{
    // The document is closed unsaved: the writes still waiting are dropped, and
    // the one under way (bounded by the engine's end at the latest) is over
    // before the engine goes, so that its failure is not taken for news.
    d->m_textBoxQueue->discard();
    d->m_textBoxQueue->waitIdle(EngineAnswerBoundMs);
    // Their failures went with the document.
    d->m_writeFailures.clear();
    d->view->viewConnectionClosing();
    d->m_connection->close();
    // The engine's dialogs went with it.
    const bool dialogUp = std::exchange(d->m_engineDialogUp, false);
    d->view->viewConnectionClosed();
    if (dialogUp)
        emit engineDialogsChanged(false, 0);
    // A closing part opens nothing more: the program's spare may load the
    // document it keeps ready, which this part may have been holding.
    if (d->m_life.state() == TFormLifeState::Closing)
        engine::TWordApplication::DocumentsReleased();
}

bool DocumentPart::wdfWordAppConnect()
{
    // An engine that has never held a document is as fresh as a new one: the
    // first open keeps the engine the view was shown with. Its window stays
    // docked and mapped through the load: the engine's own idea of its focus
    // stays true, and the window is mapped once.
    if (d->m_connection->untouched()) {
        d->view->viewCommandsChanged();
        return d->FwdfWordHandle != 0;
    }
    // An old engine that fails to end is killed: it never keeps the new one from
    // starting.
    if (d->FwdfWordApp)
        CloseConnection();

    d->m_connection->open(d->DocumentExpected());
    bool result = false;
    if (d->FwdfWordApp && (d->FwdfWordHandle != 0 || d->m_headless)) {
        if (!d->m_connection->placementSaved()) {
            d->m_connection->recordPlacement();
            d->f.FwdfWordVersion = d->FwdfWordApp->Version();
            d->f.FwdfWordVersionNo = VersionNumberOf(d->f.FwdfWordVersion);
        }
        result = d->FwdfWordHandle != 0;
    }
    d->view->viewCommandsChanged();
    return result;
}

void DocumentPart::RepaintWordWindow()
{
    // Only the picture is at stake: a repaint that fails changes no result.
    try {
        if (d->FwdfWordApp && d->FwdfWordHandle != 0)
            d->FwdfWordApp->ScreenRefresh();
    } catch (const std::exception &) {
    }
}

int DocumentPart::VersionNumberOf(const QString &version)
{
    int n = 0;
    for (const QChar c : version) {
        if (!c.isDigit() || c.unicode() > '9')
            break;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

QString DocumentPart::ProgramFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString DocumentPart::InProgramFolder(const QString &path)
{
    if (!path.contains(QLatin1Char('/')))
        return ProgramFolder() + path;
    // The engine reads a relative path as a relative address, not as a file.
    return QDir::isRelativePath(path) ? QDir::cleanPath(QDir::current().absoluteFilePath(path)) : path;
}

bool DocumentPart::LiesInProgramFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(InProgramFolder(path));
    // By the folders' real places: a link or a second spelling leads to the same.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && folder == QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
}

} // namespace wordhost

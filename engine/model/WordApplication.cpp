#include "engine/model/WordApplication.h"
#include "engine/EngineLog.h"
#include "engine/process/EngineProcess.h"
#include "engine/process/LockFile.h"
#include "engine/process/SpareEngine.h"
#include "engine/uno/BackgroundEnds.h"
#include "engine/uno/DialogWatch.h"
#include "engine/uno/DocumentAhead.h"
#include "engine/uno/DocumentImpl.h"
#include "engine/uno/DocumentLoad.h"
#include "engine/uno/UnoSession.h"
#include "engine/uno/DeprecatedCalls.h"

#include <com/sun/star/awt/InvalidateStyle.hpp>
#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QUrl>
#include <rtl/ref.hxx>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>
// Debian 12's C library declares these without C linkage for C++ callers.
extern "C" {
#include <sys/pidfd.h>
}

namespace engine {

using namespace uno;
using namespace uno::css;

namespace {
QString g_reportedVersion = QStringLiteral("16.0");
// The process whose end was just noticed is reaped within this.
constexpr int EndReapMs = 500;
} // namespace

QString TWordApplication::reportedVersion()
{
    return g_reportedVersion;
}

void TWordApplication::setReportedVersion(const QString &version)
{
    g_reportedVersion = version;
}

void TWordApplication::KeepSpareEngine(const QString &documentAhead)
{
    SpareEngine::keepReady(documentAhead);
}

void TWordApplication::SetScreenScale(double factor)
{
    // At 1 the engine keeps its own reading of the display, as it always had.
    EngineProcess::setScreenDpi(qFuzzyCompare(factor, 1.0) || factor <= 0 ? 0 : qRound(96 * factor));
}

void TWordApplication::DiscardSpareEngine()
{
    SpareEngine::discard();
}

pid_t TWordApplication::SpareEngineId()
{
    return SpareEngine::pid();
}

bool TWordApplication::SpareEngineReady()
{
    return SpareEngine::ready();
}

TWordApplication::TWordApplication(QObject *owner) : QObject(owner) {}

TWordApplication::~TWordApplication()
{
    StopWatchingDialogs();
    StopWatchingProcess();
}

struct TWordApplication::DialogListener {
    rtl::Reference<DialogWatch> watch;
    Reference<awt::XExtendedToolkit> toolkit;
};

void TWordApplication::WatchDialogs()
{
    // The engine's toolkit tells of its dialogs as they come and go: no window
    // of any other program is looked at, and nothing is polled.
    auto listener = std::make_shared<DialogListener>();
    // Whether a dialog is up is asked off the form's thread, so an engine that
    // has stopped answering never holds the form. The news is asked about one at
    // a time and in the order it came: only the news of a dialog shown names its
    // window, and an answer overtaken by a later one would lose it.
    struct Questions {
        std::mutex mutex;
        std::deque<std::uint64_t> pending;
        bool asking = false;
    };
    auto questions = std::make_shared<Questions>();
    listener->watch = makeCallback<DialogWatch>(
        [questions, self = QPointer<TWordApplication>(this), w = std::weak_ptr<DialogListener>(listener)](
            std::uint64_t window) {
            std::lock_guard lock(questions->mutex);
            questions->pending.push_back(window);
            if (questions->asking)
                return;
            questions->asking = true;
            std::thread([questions, self, w] {
                for (;;) {
                    std::uint64_t next = 0;
                    {
                        std::lock_guard lock(questions->mutex);
                        if (questions->pending.empty()) {
                            questions->asking = false;
                            return;
                        }
                        next = questions->pending.front();
                        questions->pending.pop_front();
                    }
                    bool open = false;
                    if (auto l = w.lock()) {
                        try {
                            open = l->watch->anyShown();
                        } catch (const uno::Exception &e) {
                            qCInfo(lcEngine) << "the engine's dialogs could not be counted:" << toQ(e.Message);
                        }
                    }
                    QMetaObject::invokeMethod(qApp, [self, next, open] {
                        if (self)
                            emit self->DialogsChanged(open, next);
                    }, Qt::QueuedConnection);
                }
            }).detach();
        });
    try {
        listener->toolkit.set(awt::Toolkit::create(session().context()), UNO_QUERY_THROW);
        deprecated::addTopWindowListener(listener->toolkit, Reference<awt::XTopWindowListener>(listener->watch.get()));
        m_dialogListener = std::move(listener);
    } catch (const uno::Exception &e) {
        listener->watch->detach();
        qCWarning(lcEngine) << "cannot watch the engine's dialogs:" << toQ(e.Message);
    }
}

bool TWordApplication::AnyDialogShown() const
{
    if (!m_session || !m_dialogListener)
        return false;
    try {
        return m_dialogListener->watch->anyShown();
    } catch (const uno::Exception &e) {
        qCInfo(lcEngine) << "the engine's dialogs could not be counted:" << toQ(e.Message);
        return false;
    }
}

void TWordApplication::StopWatchingDialogs(bool tellEngine)
{
    if (!m_dialogListener)
        return;
    m_dialogListener->watch->detach();
    if (!tellEngine) {
        m_dialogListener.reset();
        return;
    }
    try {
        deprecated::removeTopWindowListener(m_dialogListener->toolkit,
                                            Reference<awt::XTopWindowListener>(m_dialogListener->watch.get()));
    } catch (const uno::Exception &e) {
        qCInfo(lcEngine) << "the engine's dialogs were no longer watched:" << toQ(e.Message);
    }
    m_dialogListener.reset();
}

void TWordApplication::WatchProcess()
{
    // A process descriptor turns readable when the process ends: the end is
    // noticed at once, without polling and without the next call failing first.
    m_exitFd = pidfd_open(ProcessId(), 0);
    if (m_exitFd < 0) {
        qCWarning(lcEngine) << "cannot watch the engine process" << ProcessId() << ":" << strerror(errno);
        return;
    }
    m_exitNotifier = new QSocketNotifier(m_exitFd, QSocketNotifier::Read, this);
    connect(m_exitNotifier, &QSocketNotifier::activated, this, [this] {
        StopWatchingProcess();
        if (m_session && m_session->endedOnPurpose()) {
            // Killed by us (a load past its bound, or one the engine would have
            // asked about): the call that failed reports it.
            qCInfo(lcEngine) << "the engine process was ended on purpose; its messages:" << LogFile();
            return;
        }
        // Its profile, and the log in it, go with the connection: what it said
        // last is kept here.
        if (m_session && m_session->waitForExit(EndReapMs)) {
            const QString said = m_session->lastMessages().trimmed();
            qCWarning(lcEngine).noquote()
                << QStringLiteral("the engine process ended unexpectedly (%1); %2")
                       .arg(m_session->howItEnded(),
                            said.isEmpty() ? QStringLiteral("it wrote no messages")
                                           : QStringLiteral("the last of its messages:\n") + said);
        } else
            qCWarning(lcEngine) << "the engine process ended unexpectedly; its messages:" << LogFile();
        emit Ended();
    });
}

void TWordApplication::StopWatchingProcess()
{
    delete m_exitNotifier;
    m_exitNotifier = nullptr;
    if (m_exitFd >= 0)
        ::close(m_exitFd);
    m_exitFd = -1;
}

UnoSession &TWordApplication::session() const
{
    if (!m_session)
        throw EngineError(QStringLiteral("ワードプロセッサに接続していません．"));
    return *m_session;
}

void TWordApplication::Connect(const QString &documentExpected, const WaitRunner &waitWith, bool headless)
{
    const auto wait = [&](const std::function<void()> &work) { waitWith ? waitWith(work) : work(); };
    const QString expected = QFileInfo(documentExpected).canonicalFilePath();
    std::shared_ptr<UnoSession> s;
    if (SpareEngine::Taken spare = headless ? SpareEngine::Taken() : SpareEngine::handOver()) {
        wait([&] {
            s = spare.connected();
            if (s && expected != s->aheadPath())
                dropAhead(s);
        });
    }
    if (!s) {
        // Started from this thread, which lives as long as the program: the
        // kernel ends the engine with it.
        s = std::make_shared<UnoSession>();
        s->launch(headless);
        wait([&] { s->attach(); });
    }
    m_session = std::move(s);
    WatchProcess();
    WatchDialogs();
}

void TWordApplication::Disconnect()
{
    // A process still running when its connection is dropped is ended with it.
    StopWatchingDialogs();
    StopWatchingProcess();
    m_session.reset();
}

void TWordApplication::DocumentsReleased()
{
    SpareEngine::documentsReleased();
}

void TWordApplication::DropDocumentAhead()
{
    if (m_session && m_session->aheadModel().is() && m_session->alive())
        dropAhead(m_session); // a failed close is logged, never thrown
}

bool TWordApplication::IsAlive() const
{
    return m_session && m_session->alive();
}

bool TWordApplication::EndedUnexpectedly() const
{
    return m_session && !m_session->alive() && !m_session->endedOnPurpose();
}

bool TWordApplication::WaitForExit(int ms)
{
    return !m_session || m_session->waitForExit(ms);
}

bool TWordApplication::Visible() const
{
    return guarded([&] { return Reference<awt::XWindow2>(session().window(), UNO_QUERY_THROW)->isVisible(); });
}

void TWordApplication::setVisible(bool visible)
{
    guarded([&] { session().window()->setVisible(visible); });
}

int TWordApplication::WindowState() const
{
    return guarded([&] {
        Reference<awt::XTopWindow2> top(session().window(), UNO_QUERY);
        if (!top.is())
            return int(Word::wdWindowStateNormal);
        if (top->getIsMinimized())
            return int(Word::wdWindowStateMinimize);
        return top->getIsMaximized() ? int(Word::wdWindowStateMaximize) : int(Word::wdWindowStateNormal);
    });
}

void TWordApplication::setWindowState(int state)
{
    guarded([&] {
        Reference<awt::XTopWindow2> top(session().window(), UNO_QUERY);
        if (!top.is() || WindowState() == state)
            return; // an unneeded state change can bring the engine down without a window manager
        if (top->getIsMinimized())
            top->setIsMinimized(false);
        if (state == Word::wdWindowStateMinimize)
            top->setIsMinimized(true);
        else
            top->setIsMaximized(state == Word::wdWindowStateMaximize);
    });
}

int TWordApplication::Left() const
{
    return guarded([&] { return int(session().window()->getPosSize().X); });
}
int TWordApplication::Top() const
{
    return guarded([&] { return int(session().window()->getPosSize().Y); });
}
int TWordApplication::Width() const
{
    return guarded([&] { return int(session().window()->getPosSize().Width); });
}
int TWordApplication::Height() const
{
    return guarded([&] { return int(session().window()->getPosSize().Height); });
}
void TWordApplication::setLeft(int v)
{
    guarded([&] { session().window()->setPosSize(v, 0, 0, 0, awt::PosSize::X); });
}
void TWordApplication::setTop(int v)
{
    guarded([&] { session().window()->setPosSize(0, v, 0, 0, awt::PosSize::Y); });
}
void TWordApplication::setWidth(int v)
{
    guarded([&] { session().window()->setPosSize(0, 0, v, 0, awt::PosSize::WIDTH); });
}
void TWordApplication::setHeight(int v)
{
    guarded([&] { session().window()->setPosSize(0, 0, 0, v, awt::PosSize::HEIGHT); });
}

QString TWordApplication::ProductVersion() const
{
    return guarded([&] {
        auto provider = configuration::theDefaultProvider::get(session().context());
        auto args = seq<uno::Any>({uno::Any(beans::NamedValue("nodepath", uno::Any(rtl::OUString("/org.openoffice.Setup/Product"))))});
        Reference<container::XNameAccess> access(
            provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", args), UNO_QUERY_THROW);
        rtl::OUString v;
        access->getByName("ooSetupVersionAboutBox") >>= v;
        return toQ(v);
    });
}

Word::Documents TWordApplication::Documents() const
{
    session();
    return Word::Documents(m_session);
}

Word::Document TWordApplication::ActiveDocument() const
{
    return guarded([&] {
        auto model = session().currentModel();
        if (!model.is())
            throw EngineError(QStringLiteral("開いている文書がありません．"));
        return makeDocument(m_session, model);
    });
}

void TWordApplication::Activate()
{
    guarded([&] {
        session().frame()->activate();
        session().window()->setFocus();
    });
}

void TWordApplication::Quit()
{
    StopWatchingDialogs();
    StopWatchingProcess();
    if (m_session)
        m_session->quit();
}

void TWordApplication::QuitInBackground(const QStringList &documents, int boundMs)
{
    // The engine may be stuck, and taking the listener off is a call that waits
    // for its answer: the watch is only told to report nothing more, and the
    // listener goes with the engine.
    StopWatchingDialogs(false);
    StopWatchingProcess();
    uno::BackgroundEnds::add(std::move(m_session), documents, boundMs);
}

void TWordApplication::ReleaseFromEndingEngines(const QString &document)
{
    uno::BackgroundEnds::release(document);
}

void TWordApplication::ScreenRefresh()
{
    guarded([&] {
        // The engine redraws the window at its next idle moment. Waiting for that
        // redraw held the caller up for a second full paint of a document the
        // engine had just drawn (a fifth of an open from the spare).
        Reference<awt::XWindowPeer> peer(session().frame()->getComponentWindow(), UNO_QUERY);
        if (peer.is())
            peer->invalidate(awt::InvalidateStyle::CHILDREN);
    });
}

std::uint64_t TWordApplication::MainWindowId() const
{
    return m_session ? m_session->windowId() : 0;
}

pid_t TWordApplication::ProcessId() const
{
    return m_session ? m_session->pid() : -1;
}

QString TWordApplication::ProfileDir() const
{
    return m_session ? m_session->profileDir() : QString();
}

QString TWordApplication::LogFile() const
{
    return m_session ? m_session->logFile() : QString();
}

void TWordApplication::setLoadBound(int ms)
{
    if (m_session)
        m_session->setLoadBoundMs(ms);
}

std::function<bool()> TWordApplication::ResponseCheck() const
{
    return [w = std::weak_ptr<UnoSession>(m_session)] {
        const auto s = w.lock();
        return s && s->responds();
    };
}

int TWordApplication::LoadPercent() const
{
    return m_session ? m_session->loadMeter().percent() : -1;
}

void TWordApplication::ArmWatchdog(int ms)
{
    if (m_session)
        m_session->arm(ms);
}

void TWordApplication::DisarmWatchdog()
{
    if (m_session)
        m_session->disarm();
}

} // namespace engine

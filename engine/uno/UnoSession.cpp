#include "engine/uno/UnoSession.h"
#include "engine/EngineLog.h"
#include "engine/uno/DocumentLoad.h"
#include "engine/uno/NetworkCut.h"
#include "engine/process/ProcessCpu.h"
#include "engine/uno/DeprecatedCalls.h"

#include <QUrl>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/TaskCreator.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>
#include <com/sun/star/lang/XSingleServiceFactory.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace engine::uno {

using namespace css;

namespace {
std::int64_t nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

Reference<uno::XComponentContext> UnoSession::localContext()
{
    static std::once_flag once;
    static Reference<uno::XComponentContext> ctx;
    std::call_once(once, [] {
        // The bridge writes to the engine's pipe from threads of its own: a write
        // to an engine that has just died must fail as a call, not end this
        // program (a spare killed while it waited was enough).
        std::signal(SIGPIPE, SIG_IGN);
        if (!getenv("URE_BOOTSTRAP"))
            setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" LO_PROGRAM_DIR "/fundamentalrc", 1);
        try {
            ctx = cppu::defaultBootstrap_InitialComponentContext();
        } catch (const uno::Exception &e) {
            qCWarning(lcEngine) << "the engine's interface library did not start:" << toQ(e.Message);
        }
    });
    if (!ctx.is())
        throw EngineError(QStringLiteral("ワードプロセッサの接続部品を初期化できません．"));
    return ctx;
}

UnoSession::UnoSession()
{
    // One watchdog thread per session; it only ever sends a kill signal.
    m_watchdog = std::thread([this] {
        // A load's signs of life, sampled twice a second: an engine that is
        // stopped, or waits for something that never comes, uses next to no
        // processor time; one that works uses a good part of a core even on a
        // busy machine.
        constexpr std::int64_t SampleMs = 500;
        constexpr std::int64_t BusyCpuMs = 25;
        std::int64_t nextSample = 0, lastCpu = -1, lastReports = -1;
        while (!m_stop) {
            const std::int64_t now = nowMs();
            const pid_t p = m_watchPid;
            if (m_watchdogArmed && m_stallMs > 0 && now >= nextSample && p > 0) {
                const std::int64_t cpu = processCpuMs(p);
                const std::int64_t reports = m_loadMeter->reports;
                if (lastCpu >= 0 && (cpu - lastCpu >= BusyCpuMs || reports != lastReports))
                    m_deadline = std::min<std::int64_t>(now + m_stallMs, m_ceiling);
                lastCpu = cpu;
                lastReports = reports;
                nextSample = now + SampleMs;
            } else if (!m_watchdogArmed || m_stallMs == 0) {
                lastCpu = -1;
            }
            if (m_watchdogArmed && now >= m_deadline) {
                if (p > 0) {
                    if (m_watchdogQuiet)
                        m_endedOnPurpose = true;
                    m_ceilingExpired = m_stallMs > 0 && now >= m_ceiling;
                    m_boundExpired = true;
                    ::kill(-p, SIGKILL);
                    ::kill(p, SIGKILL);
                }
                m_watchdogArmed = false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

Reference<uno::XComponentContext> UnoSession::context() const
{
    std::lock_guard lock(m_ctxMutex);
    return m_ctx;
}

void UnoSession::clearContext()
{
    Reference<uno::XComponentContext> gone;
    {
        std::lock_guard lock(m_ctxMutex);
        gone = m_ctx;
        m_ctx.clear();
    }
}

UnoSession::~UnoSession()
{
    m_stop = true;
    m_watchdog.join();
    m_frame.clear();
    m_window.clear();
    m_desktop.clear();
    clearContext();
    m_process.kill();
}

void UnoSession::arm(int ms, bool quiet)
{
    m_stallMs = 0;
    m_boundExpired = false;
    m_ceilingExpired = false;
    m_watchdogQuiet = quiet;
    m_watchPid = m_process.pid();
    m_deadline = nowMs() + ms;
    m_watchdogArmed = true;
}

void UnoSession::armForLoad(int stallMs, int ceilingMs)
{
    m_loadMeter->reset();
    arm(stallMs, true);
    m_ceiling = nowMs() + std::max(stallMs, ceilingMs);
    m_stallMs = std::max(stallMs, 1);
}

void UnoSession::disarm()
{
    m_watchdogArmed = false;
}

void UnoSession::killNow()
{
    // Only signals: the process is reaped by whoever owns it, on its own thread.
    const pid_t p = m_watchPid;
    if (p <= 0)
        return;
    m_endedOnPurpose = true;
    ::kill(-p, SIGKILL);
    ::kill(p, SIGKILL);
}

bool UnoSession::alive()
{
    return m_process.isRunning();
}

bool UnoSession::responds()
{
    try {
        return m_frame.is() && !m_frame->getName().isEmpty();
    } catch (const uno::Exception &) {
        return false;
    }
}

void UnoSession::start(bool headless)
{
    launch(headless);
    attach();
}

void UnoSession::launch(bool headless, int niceness)
{
    localContext();
    m_process.setNiceness(niceness);
    m_process.start(headless);
    m_watchPid = m_process.pid();
}

void UnoSession::abort()
{
    const pid_t p = m_watchPid;
    if (p > 0) {
        ::kill(-p, SIGKILL);
        ::kill(p, SIGKILL);
    }
}

void UnoSession::attach()
{
    auto local = localContext();
    Reference<bridge::XUnoUrlResolver> resolver;
    try {
        resolver = bridge::UnoUrlResolver::create(local);
    } catch (const uno::Exception &e) {
        m_process.kill();
        throw EngineError(toQ(e.Message));
    }
    const rtl::OUString url = "uno:pipe,name=" + toOU(m_process.pipeName()) + ";urp;StarOffice.ComponentContext";
    const std::int64_t deadline = nowMs() + 60000;
    while (!m_ctx.is()) {
        try {
            Reference<uno::XComponentContext> ctx(resolver->resolve(url), UNO_QUERY);
            std::lock_guard lock(m_ctxMutex);
            m_ctx = ctx;
        } catch (const connection::NoConnectException &) {
            if (!m_process.isRunning() || nowMs() > deadline) {
                m_process.kill();
                throw EngineError(QStringLiteral("ワードプロセッサを起動できません．"));
            }
            usleep(50 * 1000);
        } catch (const uno::Exception &e) {
            m_process.kill();
            throw EngineError(toQ(e.Message));
        }
    }
    m_watchPid = m_process.pid();
    // It listens on its pipes now: noted, they go with it even when it ends on its own.
    m_process.noteSockets();
    try {
        // Before any document: nothing a document names is fetched from the network.
        cutNetwork(m_ctx);
        m_desktop = frame::Desktop::create(m_ctx);
        // Our own main window, created hidden: the program decides when it is shown.
        Reference<lang::XSingleServiceFactory> creator = frame::TaskCreator::create(m_ctx);
        auto args = seq<uno::Any>({
            uno::Any(beans::NamedValue("ParentFrame", uno::Any(Reference<frame::XFrame>(m_desktop, UNO_QUERY)))),
            uno::Any(beans::NamedValue("FrameName", uno::Any(rtl::OUString("wordhost_main")))),
            uno::Any(beans::NamedValue("MakeVisible", uno::Any(false))),
            uno::Any(beans::NamedValue("PosSize", uno::Any(awt::Rectangle(0, 0, 800, 600)))),
            uno::Any(beans::NamedValue("SupportPersistentWindowState", uno::Any(false))),
        });
        m_frame.set(deprecated::createWithArguments(creator, args), UNO_QUERY_THROW);
        m_window = m_frame->getContainerWindow();
        Reference<awt::XSystemDependentWindowPeer> peer(m_window, UNO_QUERY_THROW);
        awt::SystemDependentXWindow xw;
        if (peer->getWindowHandle(Sequence<sal_Int8>(16), lang::SystemDependent::SYSTEM_XWINDOW) >>= xw)
            m_xid = static_cast<std::uint32_t>(xw.WindowHandle);
    } catch (const uno::Exception &e) {
        m_process.kill();
        throw EngineError(toQ(e.Message));
    }
}

UnoSession::Ahead UnoSession::takeAhead()
{
    std::lock_guard lock(m_aheadMutex);
    return std::exchange(m_ahead, {});
}

void UnoSession::setAhead(Ahead ahead)
{
    std::lock_guard lock(m_aheadMutex);
    m_ahead = std::move(ahead);
}

Reference<frame::XModel> UnoSession::aheadModel() const
{
    std::lock_guard lock(m_aheadMutex);
    return m_ahead.model;
}

QString UnoSession::aheadPath() const
{
    std::lock_guard lock(m_aheadMutex);
    return m_ahead.model.is() ? m_ahead.path : QString();
}

Reference<frame::XModel> UnoSession::currentModel() const
{
    if (!m_frame.is())
        return {};
    auto controller = m_frame->getController();
    const Reference<frame::XModel> model = controller.is() ? controller->getModel() : Reference<frame::XModel>();
    return model == aheadModel() ? Reference<frame::XModel>() : model;
}

void UnoSession::endDialogs()
{
    Reference<awt::XExtendedToolkit> tk(awt::Toolkit::create(m_ctx), UNO_QUERY_THROW);
    for (const Reference<awt::XTopWindow> &top : deprecated::topWindowsOf(tk)) {
        Reference<awt::XDialog> dlg(top, UNO_QUERY);
        Reference<awt::XWindow2> w(dlg, UNO_QUERY);
        if (dlg.is() && w.is() && w->isVisible())
            dlg->endExecute();
    }
}

QStringList UnoSession::quit(int boundMs)
{
    QStringList held;
    if (m_process.pid() <= 0) {
        m_process.kill();
        return held;
    }
    // A hung engine must not hold us: past the bound it is killed, which also
    // releases any call below that is still waiting for it.
    arm(boundMs, true);
    const std::int64_t began = nowMs();
    const char *step = "asked to end";
    try {
        if (m_desktop.is()) {
            step = "ending its dialogs";
            endDialogs();
            step = "closing its documents";
            // A hidden document is not closed when the engine ends: its lock file
            // would stay behind.
            if (const Ahead a = takeAhead(); a.model.is())
                closeInFrame(*this, a.model);
            Reference<container::XEnumeration> e = m_desktop->getComponents()->createEnumeration();
            while (e->hasMoreElements()) {
                const Any component = e->nextElement();
                Reference<util::XModifiable> m(component, UNO_QUERY);
                if (m.is())
                    m->setModified(false);
                // Their lock files go with them, also when the engine has to be
                // killed below.
                Reference<frame::XModel> model(component, UNO_QUERY);
                if (model.is() && !model->getURL().isEmpty())
                    held << QUrl(toQ(model->getURL())).toLocalFile();
            }
            step = "terminating";
            m_desktop->terminate();
            step = "terminated";
        }
    } catch (const uno::Exception &e) {
        // Gone or refusing: the kill below ends it either way.
        qCInfo(lcEngine) << "the engine did not end on request:" << toQ(e.Message);
    }
    m_frame.clear();
    m_window.clear();
    m_desktop.clear();
    clearContext();
    const int left = static_cast<int>(std::max<std::int64_t>(0, m_deadline - nowMs()));
    qCDebug(lcEngine) << "the engine was asked to end in" << nowMs() - began << "ms, last step:" << step;
    if (!m_process.waitForExit(left) || m_boundExpired)
        qCInfo(lcEngine) << "the engine did not end within" << boundMs << "ms and was killed; last step:" << step;
    else
        qCDebug(lcEngine) << "the engine ended" << nowMs() - began << "ms after it was asked to";
    disarm();
    m_process.kill();
    held.removeAll(QString());
    return held;
}

} // namespace engine::uno

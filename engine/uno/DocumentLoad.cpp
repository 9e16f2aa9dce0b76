#include "engine/uno/DocumentLoad.h"
#include "engine/EngineLog.h"
#include "engine/uno/Callback.h"
#include "engine/uno/DeprecatedCalls.h"
#include "engine/uno/LoadIndicator.h"
#include "engine/uno/RefusingInteractionHandler.h"

#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/awt/XTopWindowListener.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/ucb/IOErrorCode.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/implbase1.hxx>

#include <QFileInfo>
#include <atomic>
#include <fcntl.h>
#include <rtl/ref.hxx>
#include <unistd.h>

namespace engine::uno {

using namespace css;

namespace {

// Any top-level window of the engine other than its main window that comes up
// while loading is a question put to the user past our interaction handler
// (the engine's own error boxes do that): the load ends there.
class LoadWindowWatch : public cppu::WeakImplHelper1<awt::XTopWindowListener> {
public:
    bool struck() const { return m_struck; }

    void SAL_CALL windowOpened(const lang::EventObject &e) override
    {
        const EngineCall call(this);
        if (Reference<css::uno::XInterface>(e.Source, UNO_QUERY) == m_main || m_struck.exchange(true))
            return;
        qCWarning(lcEngine) << "the engine showed a window of its own while loading; the load ends with the engine";
        m_session->killNow();
    }
    void SAL_CALL windowClosing(const lang::EventObject &) override {}
    void SAL_CALL windowClosed(const lang::EventObject &) override {}
    void SAL_CALL windowMinimized(const lang::EventObject &) override {}
    void SAL_CALL windowNormalized(const lang::EventObject &) override {}
    void SAL_CALL windowActivated(const lang::EventObject &) override {}
    void SAL_CALL windowDeactivated(const lang::EventObject &) override {}
    void SAL_CALL disposing(const lang::EventObject &) override {}

protected:
    explicit LoadWindowWatch(std::shared_ptr<UnoSession> s) : m_session(std::move(s)), m_main(m_session->window(), UNO_QUERY) {}

private:
    std::shared_ptr<UnoSession> m_session;
    Reference<css::uno::XInterface> m_main;
    std::atomic<bool> m_struck{false};
};

// The sentence the user reads: what is wrong with the file, by its name.
QString plainMessage(const QString &why, const QString &localPath)
{
    const QString name = localPath.isEmpty() ? QStringLiteral("新しい文書") : QFileInfo(localPath).fileName();
    return why.arg(name);
}

const QString WhyNotFound = QStringLiteral("文書「%1」が見つからないため開けません．");
const QString WhyNotAFile = QStringLiteral("「%1」は文書のファイルではないため開けません．");
const QString WhyUnreadable = QStringLiteral("文書「%1」を読み取る権限がないため開けません．");
const QString WhyEncrypted = QStringLiteral("文書「%1」はパスワードで保護されているため開けません．");
const QString WhyUnsupported = QStringLiteral("文書「%1」はワープロ文書として読み込める形式ではないため開けません．");
const QString WhyDamaged = QStringLiteral("文書「%1」は壊れているため開けません．");
const QString WhyInUse = QStringLiteral("文書「%1」は他の方が使用中のため開けません．");
const QString WhyAsked = QStringLiteral("文書「%1」は読み込みの途中で確認を求められたため，開くのを中止しました．ファイルが壊れている可能性があります．");
const QString WhyStill = QStringLiteral("文書「%1」の読み込みが%2秒間進まなかったため，中止しました．");
const QString WhyEndless = QStringLiteral("文書「%1」の読み込みが%2分たっても終わらなかったため，中止しました．");
const QString WhyEngineGone = QStringLiteral("文書「%1」の読み込み中にワードプロセッサが終了しました．");

// However busy, a load this long is a loop inside the engine, not a document:
// the user would otherwise wait for ever.
constexpr int LoadCeilingMs = 10 * 60 * 1000;

// A file the engine need not be asked about.
void checkLocalFile(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        throw EngineError(plainMessage(WhyNotFound, path));
    if (!fi.isFile())
        throw EngineError(plainMessage(WhyNotAFile, path));
    // Checked for the program's effective user: the one the engine reads as.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) != 0)
        throw EngineError(plainMessage(WhyUnreadable, path));
}

// Whether the load reports its progress to us, for the form's bar. That bar
// appears only after a load's first seconds, and with an indicator of ours the
// engine does not run its own event loop until the load is over: it draws the
// document only then, a good part of a short load later than it would with its
// own indicator. So only a file large enough to load for seconds reports to us;
// without reports the watchdog still sees a working load by its processor time.
constexpr qint64 ReportsFromBytes = 1024 * 1024;
bool reportsProgressToUs(const QString &localPath)
{
    return !localPath.isEmpty() && QFileInfo(localPath).size() >= ReportsFromBytes;
}

// Why the load gave no document, from what the engine asked and threw.
QString reasonOf(const UnoSession &s, const LoadWindowWatch &watch, const RefusingInteractionHandler &asked,
                 bool illegalArgument, int boundMs)
{
    if (s.ceilingExpired())
        return WhyEndless.arg(QStringLiteral("%1"), QString::number(std::max(boundMs, LoadCeilingMs) / 60000));
    if (s.boundExpired())
        return WhyStill.arg(QStringLiteral("%1"), QString::number((boundMs + 999) / 1000));
    if (watch.struck())
        return WhyAsked;
    if (asked.asked(QStringLiteral("PasswordRequest")))
        return WhyEncrypted;
    // Another engine's lock file on it: of another user, or of this user's own
    // (the engine asks whether to open it anyway).
    if (asked.asked(QStringLiteral("LockedDocumentRequest")) || asked.asked(QStringLiteral("OwnLockOnDocumentRequest")))
        return WhyInUse;
    const QList<int> io = asked.ioErrors();
    if (io.contains(ucb::IOErrorCode_NOT_EXISTING))
        return WhyNotFound;
    if (io.contains(ucb::IOErrorCode_ACCESS_DENIED) || io.contains(ucb::IOErrorCode_CANT_READ))
        return WhyUnreadable;
    if (asked.asked(QStringLiteral("BrokenPackageRequest")))
        return WhyDamaged;
    if (asked.asked(QStringLiteral("FilterRequest")) || asked.asked(QStringLiteral("FilterOptionsRequest")) || illegalArgument)
        return WhyUnsupported;
    if (s.endedOnPurpose())
        return WhyEngineGone;
    return WhyDamaged;
}

bool isTextDocument(const Reference<frame::XModel> &model)
{
    Reference<lang::XServiceInfo> info(model, UNO_QUERY);
    return info.is() && info->supportsService("com.sun.star.text.TextDocument");
}

} // namespace

void closeInFrame(UnoSession &s, const Reference<frame::XModel> &model)
{
    try {
        if (s.frame().is())
            s.frame()->setComponent(nullptr, nullptr);
        if (Reference<util::XModifiable> m{model, UNO_QUERY}; m.is())
            m->setModified(false);
        Reference<util::XCloseable>(model, UNO_QUERY_THROW)->close(true);
    } catch (const uno::Exception &e) {
        qCInfo(lcEngine) << "a document did not close:" << toQ(e.Message);
    }
}

Word::Document loadDocument(const std::shared_ptr<UnoSession> &s, const QString &url, bool asTemplate,
                            const QString &localPath, int boundMs, bool hidden)
{
    if (!localPath.isEmpty())
        checkLocalFile(localPath);

    const auto refuse = makeCallback<RefusingInteractionHandler>();
    const auto watch = makeCallback<LoadWindowWatch>(s);
    const auto indicator = makeCallback<LoadIndicator>(s->loadMeterShared());
    Reference<awt::XExtendedToolkit> toolkit;
    auto args = seq<beans::PropertyValue>({
        prop("InteractionHandler", uno::Any(Reference<task::XInteractionHandler>(refuse.get()))),
        prop("AsTemplate", uno::Any(asTemplate)),
        prop("MacroExecutionMode", uno::Any(sal_Int16(document::MacroExecMode::NEVER_EXECUTE))),
        prop("UpdateDocMode", uno::Any(sal_Int16(document::UpdateDocMode::NO_UPDATE))),
        prop("RepairPackage", uno::Any(false)),
        // A private engine's list of recent documents is never shown, and an
        // entry costs a rendered thumbnail of the page on every store and close
        // of an unchanged document, three times the store itself.
        prop("PickListEntry", uno::Any(false)),
    });
    const auto add = [&args](beans::PropertyValue p) {
        args.realloc(args.getLength() + 1);
        args.getArray()[args.getLength() - 1] = std::move(p);
    };
    if (reportsProgressToUs(localPath))
        add(prop("StatusIndicator", uno::Any(Reference<task::XStatusIndicator>(indicator.get()))));
    if (hidden)
        add(prop("Hidden", uno::Any(true)));

    Reference<frame::XModel> model;
    QString engineText;
    bool illegalArgument = false;
    s->armForLoad(boundMs, LoadCeilingMs);
    try {
        toolkit.set(awt::Toolkit::create(s->context()), UNO_QUERY_THROW);
        deprecated::addTopWindowListener(toolkit, Reference<awt::XTopWindowListener>(watch.get()));
        Reference<frame::XComponentLoader> loader(s->frame(), UNO_QUERY_THROW);
        model.set(loader->loadComponentFromURL(toOU(url), "_self", 0, args), UNO_QUERY);
    } catch (const lang::IllegalArgumentException &e) {
        illegalArgument = true;
        engineText = toQ(e.Message);
    } catch (const uno::Exception &e) {
        engineText = toQ(e.Message);
    }
    s->disarm();
    s->loadMeter().reset();
    try {
        if (toolkit.is() && !s->endedOnPurpose())
            deprecated::removeTopWindowListener(toolkit, Reference<awt::XTopWindowListener>(watch.get()));
    } catch (const uno::Exception &) {
        // The engine went during the load: the failure below says so.
    }

    if (model.is() && !s->endedOnPurpose()) {
        if (isTextDocument(model))
            return makeDocument(s, model);
        closeInFrame(*s, model);
        illegalArgument = true;
        engineText = QStringLiteral("not a text document");
    }
    const QString reason = reasonOf(*s, *watch, *refuse, illegalArgument, boundMs);
    qCWarning(lcEngine).noquote() << "loading" << url << "failed:" << engineText << "| asked:"
                                  << refuse->requests().join(QLatin1Char(',')) << "| engine messages:"
                                  << s->logFile();
    throw EngineError(plainMessage(reason, localPath));
}

} // namespace engine::uno

/*
 * Gives access to a document's window, its view layout and zoom, and the dialogs that act on it.
 * Windows come from the application's current document or from a given document; the view, zoom,
 * selection and dialog handles made from them share one ViewImpl, which holds the session and the
 * controller. Settings are read from and written to the controller at each call; only a dialog
 * keeps values of its own, until Execute applies them.
 */
#include "engine/model/WordApplication.h"
#include "engine/uno/Access.h"
#include "engine/uno/DocumentImpl.h"
#include "engine/uno/UnoSession.h"
#include "engine/uno/ViewImpl.h"

#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/view/DocumentZoomType.hpp>
#include <com/sun/star/view/XViewSettingsSupplier.hpp>

namespace engine {

using namespace uno;
using namespace uno::css;

Word::Window uno::makeWindow(const std::weak_ptr<UnoSession> &s, const Reference<frame::XController> &c)
{
    Word::Window w;
    Access::d(w) = std::make_shared<Word::ViewImpl>();
    Access::d(w)->session = s;
    Access::d(w)->controller = c;
    return w;
}

// The query throws for a controller without view settings, so the callers here run it inside
// guarded.
Reference<beans::XPropertySet> Word::ViewImpl::settings() const
{
    return Reference<view::XViewSettingsSupplier>(live(), UNO_QUERY_THROW)->getViewSettings();
}

Reference<text::XTextViewCursor> Word::ViewImpl::cursor() const
{
    return Reference<text::XTextViewCursorSupplier>(live(), UNO_QUERY_THROW)->getViewCursor();
}

namespace {

// Word's limits of a zoom percentage.
constexpr int MinZoom = 10;
constexpr int MaxZoom = 500;

Word::ViewImpl &impl(const std::shared_ptr<Word::ViewImpl> &d)
{
    if (!d)
        throw EngineError(QStringLiteral("文書のウィンドウがありません．"));
    d->live();
    return *d;
}

// A property whose type does not fit T leaves v at zero or false instead of failing, so T has to
// match the engine's type.
template <class T>
T get(const Reference<beans::XPropertySet> &p, const char *name)
{
    T v{};
    p->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= v;
    return v;
}

void set(const Reference<beans::XPropertySet> &p, const char *name, const Any &v)
{
    p->setPropertyValue(rtl::OUString::createFromAscii(name), v);
}

// Shared by Zoom and the zoom dialog, so both keep the same limits. The check also comes before
// the cast to sal_Int16, which 500 fits easily.
void zoomTo(Word::ViewImpl &v, int percent)
{
    if (percent < MinZoom || percent > MaxZoom)
        throw EngineError(QStringLiteral("値が範囲外です．"));
    guarded([&] {
        auto s = v.settings();
        set(s, "ZoomType", Any(sal_Int16(view::DocumentZoomType::BY_VALUE)));
        set(s, "ZoomValue", Any(sal_Int16(percent)));
    });
}

} // namespace

// ---- Zoom

int Word::Zoom::Percentage() const
{
    auto &v = impl(d);
    return guarded([&] { return int(get<sal_Int16>(v.settings(), "ZoomValue")); });
}

void Word::Zoom::setPercentage(int percent)
{
    zoomTo(impl(d), percent);
}

// Both page-width types read back as the best fit, though setPageFit writes only PAGE_WIDTH.
int Word::Zoom::PageFit() const
{
    auto &v = impl(d);
    switch (guarded([&] { return get<sal_Int16>(v.settings(), "ZoomType"); })) {
    case view::DocumentZoomType::ENTIRE_PAGE: return wdPageFitFullPage;
    case view::DocumentZoomType::PAGE_WIDTH:
    case view::DocumentZoomType::PAGE_WIDTH_EXACT: return wdPageFitBestFit;
    case view::DocumentZoomType::OPTIMAL: return wdPageFitTextFit;
    default: return wdPageFitNone;
    }
}

void Word::Zoom::setPageFit(int fit)
{
    auto &v = impl(d);
    sal_Int16 type = view::DocumentZoomType::BY_VALUE;
    switch (fit) {
    case wdPageFitNone: break;
    case wdPageFitFullPage: type = view::DocumentZoomType::ENTIRE_PAGE; break;
    case wdPageFitBestFit: type = view::DocumentZoomType::PAGE_WIDTH; break;
    case wdPageFitTextFit: type = view::DocumentZoomType::OPTIMAL; break;
    default: throw EngineError(QStringLiteral("値が範囲外です．"));
    }
    guarded([&] {
        auto s = v.settings();
        // Ending a fit keeps the percentage it gave, as in Word.
        const Any current = s->getPropertyValue("ZoomValue");
        set(s, "ZoomType", Any(type));
        // Only a zoom by value takes the saved percentage back; with a fit, the engine works out
        // its own.
        if (type == view::DocumentZoomType::BY_VALUE)
            set(s, "ZoomValue", current);
    });
}

// ---- View

int Word::View::Type() const
{
    auto &v = impl(d);
    return guarded([&] {
        auto s = v.settings();
        // Asked first, because setType leaves HideWhitespace alone when it turns the web layout
        // on, so it may still be set from an earlier draft view.
        if (get<bool>(s, "ShowOnlineLayout"))
            return int(wdWebView);
        return get<bool>(s, "HideWhitespace") ? int(wdNormalView) : int(wdPrintView);
    });
}

void Word::View::setType(int type)
{
    auto &v = impl(d);
    if (type != wdNormalView && type != wdPrintView && type != wdWebView)
        throw EngineError(QStringLiteral("この表示方法には切り替えられません．"));
    guarded([&] {
        auto s = v.settings();
        // Only what differs: every change of layout makes the engine lay the pages out again.
        const bool web = type == wdWebView;
        const bool draft = type == wdNormalView;
        if (get<bool>(s, "ShowOnlineLayout") != web)
            set(s, "ShowOnlineLayout", Any(web));
        // Going from draft to web and then to print, the first step leaves the whitespace hidden
        // and the second shows it again.
        if (!web && get<bool>(s, "HideWhitespace") != draft)
            set(s, "HideWhitespace", Any(draft));
    });
}

// The check makes a dead handle fail here, not at the first use of the zoom.
Word::Zoom Word::View::Zoom() const
{
    impl(d);
    return Access::make<Word::Zoom>(d);
}

// ---- Window

Word::View Word::Window::View() const
{
    impl(d);
    return Access::make<Word::View>(d);
}

Word::Selection Word::Window::Selection() const
{
    impl(d);
    return Access::make<Word::Selection>(d);
}

// ---- Dialogs

Word::Dialog Word::Dialogs::Item(int id) const
{
    impl(d);
    if (id != wdDialogViewZoom && id != wdDialogFilePrint)
        throw EngineError(QStringLiteral("このダイアログは使えません．"));
    Word::Dialog dlg;
    Access::d(dlg) = d;
    dlg.id = id;
    return dlg;
}

// Without a percentage of its own the dialog reports the window's present one.
int Word::Dialog::ZoomPercent() const
{
    return zoomPercent ? zoomPercent : Access::make<Word::Zoom>(d).Percentage();
}

// Stored unchecked: the limits apply in Execute, and 0 makes the percentage unset again.
void Word::Dialog::setZoomPercent(int percent)
{
    zoomPercent = percent;
}

void Word::Dialog::Execute()
{
    if (id != wdDialogViewZoom)
        throw EngineError(QStringLiteral("このダイアログは使えません．"));
    // With no percentage set this writes the present one by value, which ends a page fit but keeps
    // its size.
    zoomTo(impl(d), ZoomPercent());
}

// ---- where the handles come from

Word::Window TWordApplication::ActiveWindow() const
{
    return guarded([&] {
        auto model = session().currentModel();
        if (!model.is())
            throw EngineError(QStringLiteral("開いている文書がありません．"));
        return makeWindow(m_session, model->getCurrentController());
    });
}

Word::Selection TWordApplication::Selection() const
{
    return ActiveWindow().Selection();
}

// The dialogs stay bound to the window that is active now, even if another document becomes
// current later.
Word::Dialogs TWordApplication::Dialogs() const
{
    return Access::make<Word::Dialogs>(Access::d(ActiveWindow()));
}

// Takes this document's own controller, whichever document is current in the application.
Word::Window Word::Document::ActiveWindow() const
{
    if (!d)
        throw EngineError(QStringLiteral("文書がありません．"));
    d->live();
    return guarded([&] { return makeWindow(d->session, d->model->getCurrentController()); });
}

} // namespace engine

// The zoom buttons.
#include "qvVaziVu.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordSelection.h"
#include "engine/model/WordView.h"

namespace wordhost {

namespace {

using namespace engine::Word;

// Zoom out refuses below 30 percent and zoom in above 490, so that from a
// multiple of 10 the zoom stays within 20 and 500.
constexpr int ZoomStep = 10;
constexpr int ZoomOutFloor = 30;
constexpr int ZoomInCeiling = 490;

void printLayout(TWordApplication *app)
{
    app->ActiveWindow().View().setType(wdPrintView);
}

// The step through the zoom dialog, never shown; false when refused.
bool stepZoom(TWordApplication *app, int step)
{
    const int p = app->ActiveDocument().ActiveWindow().View().Zoom().Percentage();
    Dialog z = app->Dialogs().Item(wdDialogViewZoom);
    if (step < 0 ? p < ZoomOutFloor : p > ZoomInCeiling)
        return false;
    z.setZoomPercent(p + step);
    z.Execute();
    return true;
}

} // namespace

// Each handler tells where the zoom now stands; the toolbar follows from it.
void TqvWordFormEx::btnZoomDownClick(QObject *)
{
    if (!FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    printLayout(FwdfWordApp);
    m_zoomLimit = stepZoom(FwdfWordApp, -ZoomStep) ? ZoomLimit::None : ZoomLimit::Floor;
    emit screenInputsChanged();
}

void TqvWordFormEx::btnZoomUpClick(QObject *)
{
    if (!FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    printLayout(FwdfWordApp);
    m_zoomLimit = stepZoom(FwdfWordApp, ZoomStep) ? ZoomLimit::None : ZoomLimit::Ceiling;
    emit screenInputsChanged();
}

void TqvWordFormEx::btnZoomPageWholeClick(QObject *)
{
    if (!FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    printLayout(FwdfWordApp);
    FwdfWordDoc->document().ActiveWindow().View().Zoom().setPageFit(wdPageFitFullPage);
    m_zoomLimit = ZoomLimit::None;
    emit screenInputsChanged();
}

void TqvWordFormEx::btnZoomPageWidthClick(QObject *)
{
    if (!FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    printLayout(FwdfWordApp);
    FwdfWordApp->ActiveWindow().View().Zoom().setPageFit(wdPageFitBestFit);
    m_zoomLimit = ZoomLimit::None;
    emit screenInputsChanged();
}

} // namespace wordhost

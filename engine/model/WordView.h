#pragma once
#include "engine/model/HandleAccess.h"
#include "engine/model/WordShapes.h"

#include <memory>

namespace engine::Word {

// Word's View.Type values.
enum WdViewType {
    wdNormalView = 1, // draft
    wdOutlineView = 2,
    wdPrintView = 3,
    wdPrintPreview = 4,
    wdMasterView = 5,
    wdWebView = 6,
    wdReadingView = 7,
};
// Word's Zoom.PageFit values.
enum WdPageFit { wdPageFitNone = 0, wdPageFitFullPage = 1, wdPageFitBestFit = 2, wdPageFitTextFit = 3 };
// The built-in dialogs this layer knows: the zoom dialog, used only to apply a
// percentage without showing it, and the engine's own print dialog.
enum WdWordDialog { wdDialogFilePrint = 88, wdDialogViewZoom = 577 };

class Selection;
struct ViewImpl;

// How a window shows its document (Word's Zoom). The percentage reads back the
// effective value also while a page fit is in force.
class Zoom {
public:
    int Percentage() const;
    void setPercentage(int percent); // 10 to 500, else EngineError
    int PageFit() const;             // a WdPageFit
    void setPageFit(int fit);

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<ViewImpl> d;
};

class View {
public:
    // Print layout, web layout or draft (the engine's page view with the blank
    // space between pages hidden); the other layouts give an EngineError.
    int Type() const;
    void setType(int type);
    Word::Zoom Zoom() const;

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<ViewImpl> d;
};

// The window of a document (Word's Window): the engine's view of it.
class Window {
public:
    bool isNull() const { return !d; }
    Word::View View() const;
    Word::Selection Selection() const;

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<ViewImpl> d;
};

// A built-in dialog that is never shown: its settings are given and Execute
// applies them as the dialog's OK would.
class Dialog {
public:
    int ZoomPercent() const;
    void setZoomPercent(int percent);
    void Execute();
    // The print dialog shown modally inside the engine for the document; returns
    // once it has closed: -1 when it came up and closed, 0 when it did not come
    // up within a few seconds. Which button closed it is not reported by the
    // engine. Other dialogs are never shown: EngineError.
    int Show(int TimeOut = 0);
    // Opens the print dialog and returns at once; the application's
    // DialogsChanged tells when it is up and when it has closed. For a caller
    // that waits in its own event loop, never asking the engine from its thread.
    void Open();

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<ViewImpl> d;

public:
    int id = 0;
    int zoomPercent = 0; // 0: not set, Execute keeps the current percentage
};

class Dialogs {
public:
    Dialog Item(int id) const; // EngineError for any dialog but wdDialogViewZoom

private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<ViewImpl> d;
};

} // namespace engine::Word

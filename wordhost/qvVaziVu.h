#pragma once
// The host form: a private word-processor engine docked in the left panel, the
// toolbar above it, and the wdf API that fills the document from code.
#include "Graphics.h"
#include "SpeedButton.h"
#include "engine/WordApplication.h"
#include "engine/WordShapes.h"

#include <QDialog>
#include <QFileDialog>
#include <QFrame>
#include <QPrintDialog>
#include <cstdint>
#include <functional>

class QPrinter;

namespace wordhost {

using TNotifyEvent = std::function<void(QObject *sender)>;
using engine::TWordApplication;
using engine::TWordDocument;
using HWND = std::uint64_t; // a window of the display server; 0 for none

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TPosition { poDefault, poDesigned, poScreenCenter, poOwnerFormCenter };
// Hit-test codes of the caption buttons.
enum { HTMINBUTTON = 8, HTMAXBUTTON = 9, HTCLOSE = 20 };

class TqvWordFormEx;

// Shared by every host form of the program; the hooks report to the form shown last.
extern TqvWordFormEx *ActiveWordForm;
extern HWND WordWorkPaneWnd;
extern std::uint32_t WordThreadID;
extern std::uint32_t FormThreadID;

class TqvWordFormEx : public QDialog {
    Q_OBJECT
public:
    explicit TqvWordFormEx(QWidget *owner = nullptr);
    ~TqvWordFormEx() override;

    // ---- controls, in the order the form declares them
    QFrame *PanelRight = nullptr;
    QFrame *PanelLeft = nullptr;
    QFrame *CoolBar1 = nullptr;
    TSpeedButton *btnPrint = nullptr;
    TSpeedButton *btnFileOpen = nullptr;
    TSpeedButton *btnOverWrite = nullptr;
    TSpeedButton *btnFileSave = nullptr;
    TSpeedButton *btnZoomDown = nullptr;
    TSpeedButton *btnZoomUp = nullptr;
    TSpeedButton *btnZoomPageWhole = nullptr;
    TSpeedButton *btnZoomPageWidth = nullptr;
    TSpeedButton *btnHelp = nullptr;
    TSpeedButton *btnInfo = nullptr;
    TSpeedButton *btnClose = nullptr;
    QFileDialog *OpenDialog1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
    QPrintDialog *PrintDialog1 = nullptr;
    TSpeedButton *btnNewDoc = nullptr;

    // ---- properties
    TWordApplication *wdfWordApp() const { return FwdfWordApp; }
    TWordDocument *wdfWordDoc() const { return FwdfWordDoc; }
    QString wdfWordVersion() const { return FwdfWordVersion; }
    int wdfWordVersionNo() const { return FwdfWordVersionNo; }
    bool wdfDlgWordFocused() const { return FwdfDlgWordFocused; }
    void setWdfDlgWordFocused(bool v) { FwdfDlgWordFocused = v; }
    HWND wdfWordHandle() const { return FwdfWordHandle; }
    void setWdfWordHandle(HWND v) { FwdfWordHandle = v; }
    int wdfPrinterNo() const { return FwdfPrinterNo; }
    void setWdfPrinterNo(int v) { FwdfPrinterNo = v; }
    QString wdfFileFullPath() const { return FwdfFileFullPath; }
    void setWdfFileFullPath(const QString &v) { FwdfFileFullPath = v; }
    bool wdfHeaderFooterPrint() const { return FwdfHeaderFooterPrint; }
    void setWdfHeaderFooterPrint(bool v) { FwdfHeaderFooterPrint = v; }
    QString wdfFileExt() const { return FwdfFileExt; }
    void setWdfFileExt(const QString &v) { FwdfFileExt = v; }
    engine::Word::Shape wdfShape() const { return FwdfShape; }
    void setWdfShape(const engine::Word::Shape &v) { FwdfShape = v; }
    engine::Word::Range wdfRange() const { return FwdfRange; }
    void setWdfRange(const engine::Word::Range &v) { FwdfRange = v; }
    TNotifyEvent OnBeforeWordFileOpen() const { return FOnBeforeWordFileOpen; }
    void setOnBeforeWordFileOpen(TNotifyEvent e) { FOnBeforeWordFileOpen = std::move(e); }
    TNotifyEvent OnAfterWordFileOpen() const { return FOnAfterWordFileOpen; }
    void setOnAfterWordFileOpen(TNotifyEvent e) { FOnAfterWordFileOpen = std::move(e); }
    TNotifyEvent OnBeforeWordFileSave() const { return FOnBeforeWordFileSave; }
    void setOnBeforeWordFileSave(TNotifyEvent e) { FOnBeforeWordFileSave = std::move(e); }
    TNotifyEvent OnAfterWordFileSave() const { return FOnAfterWordFileSave; }
    void setOnAfterWordFileSave(TNotifyEvent e) { FOnAfterWordFileSave = std::move(e); }

    // ---- connection and toolbar
    bool wdfWordAppConnect();
    void wdfSetBtnEnabled(TSpeedButton *Btn, bool AEnable);
    void wdfCancelInput();
    void wdfSetFocusWord();

    // ---- opening
    QString wdfWordFileOpen(const QString &OPenFilePath, bool IsTemplete);
    bool wdfCheckNoFileSaved();

    // ---- input hooks
    void wdfStartHook();
    void wdfStopHook(bool MouseHookOnly);

    // ---- text boxes
    // A box is the 1-based Item of the document's shapes, or in the SP forms the
    // shape's name. Put returns whether the text was written; PutEx sets the
    // typeface, size, alignment (1 left, 2 centre, 3 right, 5 distributed, any
    // other justified) and exact line pitch first, and once the box is found an
    // engine error in those steps reaches the caller. Get returns the text
    // without its final paragraph mark, "" on any failure.
    bool wdfPutTextBox(int Item, const QString &StrText);
    bool wdfPutTextBoxSP(const QString &Item, const QString &StrText);
    bool wdfPutTextBoxEx(int Item, int LineSpace, int FontSize, const QString &FontName, int Alignment,
                         const QString &StrText);
    bool wdfPutTextBoxExSP(const QString &Item, int LineSpace, int FontSize, const QString &FontName,
                           int Alignment, const QString &StrText);
    QString wdfGetTextBoxText(int Item);
    QString wdfGetTextBoxTextSP(const QString &Item);

    // ---- shapes and pictures
    // Lengths are tenths of a millimetre from the page's top left corner; the
    // x values come first, then the y values. Each new shape becomes wdfShape.
    // Without an open document nothing happens; an engine error in the line,
    // box, circle and arrow methods reaches the caller, and the shape made
    // before it stays. wdfPutShape returns whether the picture was placed; a
    // file that is missing or no picture adds nothing.
    bool wdfPutShape(int Left, int Top, int Width, int Height, const QString &FileName);
    void wdfPutLine(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color);
    void wdfPutBox(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color);
    void wdfPutCircle(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color);
    void wdfPutArrow(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color,
                     bool BeginArrow, bool EndArrow);

    // ---- toolbar handlers (a derived form may re-declare them and call these)
    virtual void btnFileOpenClick(QObject *Sender);
    virtual void btnNewDocClick(QObject *Sender);
    virtual void btnHelpClick(QObject *Sender);
    virtual void btnInfoClick(QObject *Sender);
    virtual void btnCloseClick(QObject *Sender);

    // Caption-button presses; on X11 the window manager owns the caption, so
    // nothing routes presses here by itself.
    bool WMNCLButtonDown(int hitTest);

protected:
    // ---- event handlers
    virtual void FormCreate(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    virtual void CMShowingChanged();
    virtual void FormActivate(QObject *Sender);
    virtual void FormResize(QObject *Sender);
    virtual void FormCloseQuery(QObject *Sender, bool &CanClose);
    virtual void FormDestroy(QObject *) {}

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void reject() override;

    // ---- private fields, in declaration order
    bool IsShowWordPrintDialog = false;
    bool IsCMShowingChanged = false;
    int OSVersionValueMajor = 0;
    int OSVersionValueMinor = 0;
    bool IsOSBeforeVista = false;
    bool KeyHookReciveOK = false;
    bool OldWordPositionFlag = false;
    int OldWordWindowState = 0;
    int OldWordLeft = 0;
    int OldWordTop = 0;
    int OldWordWidth = 0;
    int OldWordHeight = 0;
    TWindowState FSelfWindowState = TWindowState::wsNormal;
    TWordApplication *FwdfWordApp = nullptr;
    TWordDocument *FwdfWordDoc = nullptr;
    bool FwdfDlgWordFocused = false;
    HWND FwdfWordHandle = 0;
    QString FwdfWordVersion;
    int FwdfWordVersionNo = 0;
    QString FwdfFileExt;
    QString FwdfFileFullPath;
    bool FwdfFileOpened = false;
    bool FwdfHeaderFooterPrint = true;
    int FwdfPrinterNo = -1;
    engine::Word::Shape FwdfShape;
    engine::Word::Range FwdfRange;
    TNotifyEvent FOnBeforeWordFileOpen;
    TNotifyEvent FOnAfterWordFileOpen;
    TNotifyEvent FOnBeforeWordFileSave;
    TNotifyEvent FOnAfterWordFileSave;

    // The form's position rule and its window state at creation.
    TPosition Position = TPosition::poDefault;
    TWindowState WindowState = TWindowState::wsNormal;

    // ---- private methods
    void ArrangeToolButtons();
    void DockWordWindow();
    HWND AttachWordInput(bool Attach);
    bool CheckFileOpenable(const QString &Path);
    // Gives the engine's window back to the desktop with its saved placement.
    void GiveBackWordWindow();
    // Runs a handler the way the program's message loop does: an error ends in
    // the standard error message, and the program goes on.
    void RunGuarded(const std::function<void()> &handler);

    static int VersionNumberOf(const QString &version);
    QString ProgramFolder() const;

private:
    void BuildControls();
    // The toolbar's buttons from left to right.
    QList<TSpeedButton *> ToolButtonOrder() const;
    // Drops the connection objects; they are freed once no call is under way.
    void DropConnection();
    TSpeedButton *MakeButton(const QString &caption, const QString &hint, const QString &icon);
    void ReleaseOldConnection();
    bool m_closing = false;
};

} // namespace wordhost
